# Every Engine/**/*.dsp is compiled by the Faust compiler into a header in the
# build tree: single precision, no flush-to-zero code, class named after the file.

find_program(FAUST_COMPILER faust REQUIRED)

file(GLOB_RECURSE KELVANE_FAUST_PROGRAMS CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/Engine/*.dsp")
set(KELVANE_FAUST_OUTPUT_DIR "${PROJECT_BINARY_DIR}/generated/faust")
file(MAKE_DIRECTORY "${KELVANE_FAUST_OUTPUT_DIR}")

set(KELVANE_FAUST_HEADERS)
foreach (program IN LISTS KELVANE_FAUST_PROGRAMS)
    get_filename_component(name "${program}" NAME_WE)
    set(header "${KELVANE_FAUST_OUTPUT_DIR}/${name}.h")
    add_custom_command(
        OUTPUT "${header}"
        COMMAND "${FAUST_COMPILER}" -lang cpp -single -ftz 0 -cn mydsp -i -o "${header}" "${program}"
        DEPENDS "${program}"
        COMMENT "Faust: ${name}.dsp"
        VERBATIM)
    list(APPEND KELVANE_FAUST_HEADERS "${header}")
endforeach()

if (KELVANE_FAUST_HEADERS)
    add_custom_target(kelvane_faust DEPENDS ${KELVANE_FAUST_HEADERS})
    add_dependencies(kelvane kelvane_faust)
endif()
# Generated code is not held to our warning flags.
target_include_directories(kelvane SYSTEM PUBLIC "${KELVANE_FAUST_OUTPUT_DIR}")

# The generated write index counts up for as long as audio runs and only its
# low bits are used: let it wrap instead of overflowing.
set_source_files_properties("${PROJECT_SOURCE_DIR}/Engine/FaustPlugInAudioProcessor.cpp"
    PROPERTIES COMPILE_OPTIONS "-fwrapv")
