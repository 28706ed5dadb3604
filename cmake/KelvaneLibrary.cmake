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

# The documentation site whose quick-start page the window's help button opens
# ("<site>/docs/lumbrell/quickstart").
set(KELVANE_DOCUMENTATION_SITE "https://docs.example.com" CACHE STRING "Address of the documentation site")
target_compile_definitions(kelvane PRIVATE KELVANE_DOCUMENTATION_SITE="${KELVANE_DOCUMENTATION_SITE}")

# Faust programs of the engine, turned into C++ at build time.
include(cmake/KelvaneFaust.cmake OPTIONAL)

# The bridge protocols: header-only and needing nothing but the framework's
# core, so interface code can include them without the engine or the wrapper
# classes. The target carries juce_core's headers and settings, not its
# sources, so it can be linked next to the framework library.
set(KELVANE_PROTOCOL_FOLDERS JUCEWrappers/Protocols)
add_library(kelvane_bridge_protocols INTERFACE)
target_include_directories(kelvane_bridge_protocols SYSTEM INTERFACE
    $<TARGET_PROPERTY:juce::juce_core,INTERFACE_INCLUDE_DIRECTORIES>)
target_include_directories(kelvane_bridge_protocols INTERFACE "${PROJECT_SOURCE_DIR}")
target_compile_definitions(kelvane_bridge_protocols INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    $<TARGET_PROPERTY:juce::juce_core,INTERFACE_COMPILE_DEFINITIONS>)
target_link_libraries(kelvane PUBLIC kelvane_bridge_protocols)

# Proof that the protocols need only juce_core: each protocol header alone in a
# source of its own, compiled against the protocols target and nothing else.
if (KELVANE_BUILD_TESTS)
    set(check_sources)
    foreach (folder IN LISTS KELVANE_PROTOCOL_FOLDERS)
        file(GLOB_RECURSE folder_headers CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}"
            "${PROJECT_SOURCE_DIR}/${folder}/*.h")
        foreach (header IN LISTS folder_headers)
            string(MAKE_C_IDENTIFIER "${header}" check_name)
            set(check_source "${PROJECT_BINARY_DIR}/generated/protocols/${check_name}.cpp")
            file(GENERATE OUTPUT "${check_source}" CONTENT "#include \"${header}\"\n")
            list(APPEND check_sources "${check_source}")
        endforeach()
    endforeach()

    # Compiled, never linked: the framework's sources are not needed for it.
    add_library(kelvane_bridge_protocols_check OBJECT ${check_sources})
    target_link_libraries(kelvane_bridge_protocols_check PRIVATE kelvane_bridge_protocols)
    target_compile_definitions(kelvane_bridge_protocols_check PRIVATE JUCE_USE_CURL=0)
endif()
