# Faults inside the framework that only a change inside it can fix: one patch
# per fault in cmake/juce-patches/, its header saying what it fixes and why.
# Each is applied to a copy of the modules it touches in the build folder,
# never to the installed ones. The framework's module targets then compile the
# copies, and the copies' folder comes first on every module's include path,
# so every target that compiles framework sources or includes its headers (the
# framework library, the plug-in clients, the tests) sees the patched files.

set(KELVANE_JUCE_PATCHED_DIR "${PROJECT_BINARY_DIR}/juce-patched")
set(KELVANE_JUCE_PATCHED_MODULES_DIR "${KELVANE_JUCE_PATCHED_DIR}/modules")

function(kelvane_patch_juce_modules)
    file(GLOB patches CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/juce-patches/*.patch")
    if (NOT patches)
        return()
    endif()
    find_program(KELVANE_PATCH_PROGRAM patch REQUIRED)

    # What the patches touch, and a fingerprint of them and of the installed
    # files they change: the copy is made again whenever either changes.
    set(modules)
    set(files)
    set(fingerprint "${JUCE_MODULES_DIR}")
    foreach (patch IN LISTS patches)
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")
        file(SHA256 "${patch}" hash)
        string(APPEND fingerprint " ${hash}")
        file(STRINGS "${patch}" new_files REGEX "^\\+\\+\\+ b/")
        foreach (line IN LISTS new_files)
            string(REGEX REPLACE "^\\+\\+\\+ b/([^\t ]+).*$" "\\1" path "${line}")
            string(REGEX REPLACE "/.*$" "" module "${path}")
            list(APPEND modules "${module}")
            list(APPEND files "${path}")
            file(SHA256 "${JUCE_MODULES_DIR}/${path}" hash)
            string(APPEND fingerprint " ${hash}")
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES modules)

    set(stamp "${KELVANE_JUCE_PATCHED_DIR}/applied")
    set(applied "")
    if (EXISTS "${stamp}")
        file(READ "${stamp}" applied)
    endif()
    if (NOT applied STREQUAL fingerprint)
        file(REMOVE_RECURSE "${KELVANE_JUCE_PATCHED_DIR}")
        foreach (module IN LISTS modules)
            file(COPY "${JUCE_MODULES_DIR}/${module}" DESTINATION "${KELVANE_JUCE_PATCHED_MODULES_DIR}")
        endforeach()
        # Debian's module sources end their lines in CR LF; the patches keep
        # plain line ends, so the files they change get plain ones too.
        foreach (path IN LISTS files)
            file(READ "${KELVANE_JUCE_PATCHED_MODULES_DIR}/${path}" text)
            string(REPLACE "\r\n" "\n" text "${text}")
            file(WRITE "${KELVANE_JUCE_PATCHED_MODULES_DIR}/${path}" "${text}")
        endforeach()
        foreach (patch IN LISTS patches)
            execute_process(
                COMMAND "${KELVANE_PATCH_PROGRAM}" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch
                    -d "${KELVANE_JUCE_PATCHED_MODULES_DIR}" -i "${patch}"
                RESULT_VARIABLE result
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
            if (NOT result EQUAL 0)
                message(FATAL_ERROR "${patch} does not apply to the framework in ${JUCE_MODULES_DIR}:\n"
                                    "${output}\nCheck whether the framework still has the fault the "
                                    "patch's header describes; drop the patch if it does not.")
            endif()
        endforeach()
        file(WRITE "${stamp}" "${fingerprint}")
    endif()

    # Every module target, and the plug-in clients' wrapper targets, which
    # carry sources of their own.
    get_property(targets GLOBAL PROPERTY _juce_module_names)
    foreach (kind IN ITEMS utils AAX AU AUv3 LV2 Standalone Unity VST VST3)
        if (TARGET juce_audio_plugin_client_${kind})
            list(APPEND targets juce_audio_plugin_client_${kind})
        endif()
    endforeach()

    foreach (target IN LISTS targets)
        get_target_property(sources ${target} INTERFACE_SOURCES)
        if (sources)
            set(patched_sources)
            foreach (source IN LISTS sources)
                foreach (module IN LISTS modules)
                    string(REPLACE "${JUCE_MODULES_DIR}/${module}/" "${KELVANE_JUCE_PATCHED_MODULES_DIR}/${module}/"
                        source "${source}")
                endforeach()
                list(APPEND patched_sources "${source}")
            endforeach()
            set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES ${patched_sources})
        endif()

        get_target_property(include_dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
        if (include_dirs AND "${JUCE_MODULES_DIR}" IN_LIST include_dirs)
            set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES
                "${KELVANE_JUCE_PATCHED_MODULES_DIR}" ${include_dirs})
        endif()
    endforeach()
endfunction()

kelvane_patch_juce_modules()
