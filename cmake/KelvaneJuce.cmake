# The framework, compiled once into a static library that the product library,
# the plug-in, the tests and the benchmarks share.

include(cmake/KelvaneJucePatches.cmake)

add_library(kelvane_juce STATIC)

target_link_libraries(kelvane_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_audio_devices
        juce::juce_audio_basics
        juce::juce_cryptography
        juce::juce_dsp
        juce::juce_gui_extra
        juce::juce_gui_basics
        juce::juce_graphics
        juce::juce_data_structures
        juce::juce_events
        juce::juce_core
    PUBLIC
        juce::juce_recommended_config_flags)

target_compile_definitions(kelvane_juce
    PUBLIC
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1)

# The Standalone offers JACK (and PipeWire's JACK) beside ALSA. The framework
# loads libjack when the device list is first scanned, so building needs its
# headers only and a machine without it still runs on ALSA. The JACK client
# takes the product's name. Only the module's own source reads these settings.
if (UNIX AND NOT APPLE)
    set_property(SOURCE "${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp"
        "${KELVANE_JUCE_PATCHED_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp"
        APPEND PROPERTY COMPILE_DEFINITIONS
            JUCE_ALSA=1 JUCE_JACK=1 "JUCE_JACK_CLIENT_NAME=\"Lumbrell Standard\"")
endif()

# Consumers see the modules' headers and definitions, but never compile the
# module sources a second time.
target_include_directories(kelvane_juce SYSTEM
    INTERFACE $<TARGET_PROPERTY:kelvane_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(kelvane_juce
    INTERFACE $<TARGET_PROPERTY:kelvane_juce,COMPILE_DEFINITIONS>)

# Debian's framework sources are not ours to keep warning-free.
target_compile_options(kelvane_juce PRIVATE -w)

# The framework's transforms use FFTW's single-precision engine on Linux (its
# fallback engine costs several times as much), linked into each binary so
# that no other code in a host's process shares its planner; the plug-in
# binaries keep its symbols to themselves (KelvanePlugin.cmake). FFTW is GPL,
# like the framework build we link.
if (UNIX AND NOT APPLE)
    find_library(KELVANE_FFTW3F_LIBRARY NAMES libfftw3f.a REQUIRED)
    target_compile_definitions(kelvane_juce PUBLIC JUCE_DSP_USE_STATIC_FFTW=1)
    target_link_libraries(kelvane_juce PUBLIC "${KELVANE_FFTW3F_LIBRARY}" m)
endif()

# Debian's framework uses the system's image codecs.
if (TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries(kelvane_juce PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()
