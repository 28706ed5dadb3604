# All product code in one static library. New sources are picked up by the
# glob, so adding a class never means editing this file.

set(KELVANE_SOURCE_FOLDERS
    Platform
    Engine
    JUCEWrappers
    QuarnAudio
    QuarnBasics
    QuarnUI
    PluginView
    UI_Shared
    UI_LiteAndStandard
    UI_Multiband)

set(KELVANE_SOURCES)
foreach (folder IN LISTS KELVANE_SOURCE_FOLDERS)
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/${folder}/*.cpp"
        "${PROJECT_SOURCE_DIR}/${folder}/*.h")
    list(APPEND KELVANE_SOURCES ${folder_sources})
endforeach()

add_library(kelvane STATIC ${KELVANE_SOURCES})

target_include_directories(kelvane PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(kelvane
    PUBLIC kelvane_juce
    PRIVATE juce::juce_recommended_warning_flags)

# The build setting that enciphers the shared settings file (eight lower-case
# letters). Every build that must read existing files keeps this default.
set(KELVANE_SETTINGS_KEY "kvlmbrel" CACHE STRING "Key of the shared settings file")
target_compile_definitions(kelvane PRIVATE KELVANE_SETTINGS_KEY="${KELVANE_SETTINGS_KEY}")

# Faust programs of the engine, turned into C++ at build time.
include(cmake/KelvaneFaust.cmake OPTIONAL)
