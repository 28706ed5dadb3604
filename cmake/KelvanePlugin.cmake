# The plug-in: "Lumbrell Standard" around kelvane::PluginProcessor for the
# Standard edition. The framework's plug-in clients stand in for each format.

set(KELVANE_PLUGIN_FORMATS VST3)
if (APPLE)
    list(APPEND KELVANE_PLUGIN_FORMATS AU)
else()
    list(APPEND KELVANE_PLUGIN_FORMATS LV2)
    if (KELVANE_BUILD_STANDALONE)
        list(APPEND KELVANE_PLUGIN_FORMATS Standalone)
    endif()
endif()

set(KELVANE_LV2_URI "urn:kelvane:lumbrell-standard")

# The maker's homepage in the plug-ins' metadata (VST3's url, LV2's foaf:homepage)
# is the documentation site; there is no public e-mail address, so none is given.
string(REGEX REPLACE "/+$" "" KELVANE_COMPANY_WEBSITE "${KELVANE_DOCUMENTATION_SITE}")

juce_add_plugin(LumbrellStandard
    PRODUCT_NAME "Lumbrell Standard"
    COMPANY_NAME "Kelvane"
    COMPANY_WEBSITE "${KELVANE_COMPANY_WEBSITE}"
    BUNDLE_ID "com.kelvane.lumbrell.standard"
    VERSION ${PROJECT_VERSION}
    FORMATS ${KELVANE_PLUGIN_FORMATS}
    PLUGIN_MANUFACTURER_CODE Kelv
    PLUGIN_CODE Lmbs
    DESCRIPTION "Multichannel ambience effect"
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Fx Spatial
    AU_MAIN_TYPE kAudioUnitType_Effect
    AU_EXPORT_PREFIX Lumbrell_Standard)

target_link_libraries(LumbrellStandard PRIVATE kelvane juce::juce_recommended_warning_flags)
# The LV2 URI is this compile definition, which the framework's generated
# JuceLV2Defines.h yields to. It is not given to juce_add_plugin as LV2URI: the
# framework warns at configure time about any URI that is not http(s), and its
# own fallback (under COMPANY_WEBSITE) never reaches the code or the bundle.
target_compile_definitions(LumbrellStandard PUBLIC
    JucePlugin_LV2URI="${KELVANE_LV2_URI}"
    JUCE_VST3_CAN_REPLACE_VST2=0)

# Symbols of the static libraries stay inside each plug-in binary.
if (NOT APPLE)
    foreach (format IN LISTS KELVANE_PLUGIN_FORMATS)
        if (TARGET LumbrellStandard_${format} AND NOT format STREQUAL "Standalone")
            target_link_options(LumbrellStandard_${format} PRIVATE "-Wl,--exclude-libs,ALL")
        endif()
    endforeach()
endif()

# The Standalone runs under an application of ours around the framework's
# window (Standalone/): it checks for a display before the framework makes the
# window, ends on signals as its close button does, looks for a chosen device
# type's devices anew, says in the window when nothing plays and joins the
# chosen devices again once they are back, keeps its window's place under any
# window manager, keeps the keyboard off the window's own buttons and saves and
# loads the plug-in's state through an Options menu of its own.
if (TARGET LumbrellStandard_Standalone)
    # Every source of the folder, as for the product library.
    file(GLOB KELVANE_STANDALONE_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/Standalone/*.cpp")
    target_sources(LumbrellStandard_Standalone PRIVATE ${KELVANE_STANDALONE_SOURCES})
    target_compile_definitions(LumbrellStandard_Standalone PRIVATE
        JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1
        JUCE_USE_CUSTOM_PLUGIN_STANDALONE_ENTRYPOINT=1)
    target_link_libraries(LumbrellStandard_Standalone PRIVATE ${CMAKE_DL_LIBS})
endif()
