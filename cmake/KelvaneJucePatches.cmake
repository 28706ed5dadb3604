# Faults inside the framework that only a change inside it can fix: one patch
# per fault in cmake/juce-patches/, its header saying what it fixes and why.
# Each is applied to a copy of the modules it touches in the build folder,
# never to the installed ones, in the order of the patches' file names (a later
# patch may change lines an earlier one changed). The framework's module
# targets then compile the copies, and the copies' folder comes first on every
# module's include path, so every target that compiles framework sources or
# includes its headers (the framework library, the plug-in clients, the tests)
# sees the patched files. Configuring stops if any of that would not hold.

if (NOT DEFINED KELVANE_JUCE_PATCHES_DIR)
    set(KELVANE_JUCE_PATCHES_DIR "${PROJECT_SOURCE_DIR}/cmake/juce-patches")
endif()
set(KELVANE_JUCE_PATCHED_DIR "${PROJECT_BINARY_DIR}/juce-patched")
set(KELVANE_JUCE_PATCHED_MODULES_DIR "${KELVANE_JUCE_PATCHED_DIR}/modules")

# The plug-in clients' wrapper targets: the framework's juce_audio_plugin_client
# module compiles nothing itself, its sources belong to these.
set(KELVANE_JUCE_CLIENT_TARGETS)
foreach (kind IN ITEMS utils AAX AU AUv3 LV2 Standalone Unity VST VST3)
    list(APPEND KELVANE_JUCE_CLIENT_TARGETS juce_audio_plugin_client_${kind})
endforeach()

# Points every path of the property into a copied module at its copy.
function(_kelvane_point_at_copies target property modules)
    get_target_property(values ${target} ${property})
    if (NOT values)
        return()
    endif()
    set(pointed)
    foreach (value IN LISTS values)
        foreach (module IN LISTS modules)
            string(REPLACE "${JUCE_MODULES_DIR}/${module}/" "${KELVANE_JUCE_PATCHED_MODULES_DIR}/${module}/"
                value "${value}")
        endforeach()
        list(APPEND pointed "${value}")
    endforeach()
    set_property(TARGET ${target} PROPERTY ${property} ${pointed})
endfunction()

function(kelvane_patch_juce_modules)
    file(GLOB patches CONFIGURE_DEPENDS "${KELVANE_JUCE_PATCHES_DIR}/*.patch")
    if (NOT patches)
        return()
    endif()
    list(SORT patches)
    find_program(KELVANE_PATCH_PROGRAM patch REQUIRED)

    # What the patches touch, and a fingerprint of them and of every installed
    # file of the modules they touch: the copy is made again whenever a patch
    # or the framework changes, so it never mixes files of two versions.
    set(modules)
    set(files)
    set(fingerprint "${JUCE_MODULES_DIR}\n")
    foreach (patch IN LISTS patches)
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")
        file(SHA256 "${patch}" hash)
        get_filename_component(name "${patch}" NAME)
        string(APPEND fingerprint "${name} ${hash}\n")
        file(STRINGS "${patch}" new_files REGEX "^\\+\\+\\+ b/")
        foreach (line IN LISTS new_files)
            string(REGEX REPLACE "^\\+\\+\\+ b/([^\t ]+).*$" "\\1" path "${line}")
            string(REGEX REPLACE "/.*$" "" module "${path}")
            list(APPEND modules "${module}")
            list(APPEND files "${path}")
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES modules)
    list(REMOVE_DUPLICATES files)
    list(SORT modules)

    set(copied_files)
    foreach (module IN LISTS modules)
        if (NOT IS_DIRECTORY "${JUCE_MODULES_DIR}/${module}")
            message(FATAL_ERROR "A patch in ${KELVANE_JUCE_PATCHES_DIR} changes the module ${module}, "
                                "which the framework in ${JUCE_MODULES_DIR} does not have.")
        endif()
        file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${JUCE_MODULES_DIR}"
            "${JUCE_MODULES_DIR}/${module}/*")
        list(SORT entries)
        # An upgrade replaces files, which changes their folders' times (the
        # files keep the package's): the next build configures again.
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
            "${JUCE_MODULES_DIR}/${module}")
        foreach (entry IN LISTS entries)
            if (IS_DIRECTORY "${JUCE_MODULES_DIR}/${entry}")
                set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                    "${JUCE_MODULES_DIR}/${entry}")
            else()
                file(SHA256 "${JUCE_MODULES_DIR}/${entry}" hash)
                string(APPEND fingerprint "${entry} ${hash}\n")
                list(APPEND copied_files "${KELVANE_JUCE_PATCHED_MODULES_DIR}/${entry}")
            endif()
        endforeach()
    endforeach()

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
        # The copy keeps the installed files' times, which may be older than
        # objects compiled from the copy before: new times make them compile again.
        if (copied_files)
            file(TOUCH_NOCREATE ${copied_files})
        endif()
        # Debian's module sources end their lines in CR LF; the patches keep
        # plain line ends, so the files they change get plain ones too.
        foreach (path IN LISTS files)
            if (EXISTS "${KELVANE_JUCE_PATCHED_MODULES_DIR}/${path}")
                file(READ "${KELVANE_JUCE_PATCHED_MODULES_DIR}/${path}" text)
                string(REPLACE "\r\n" "\n" text "${text}")
                file(WRITE "${KELVANE_JUCE_PATCHED_MODULES_DIR}/${path}" "${text}")
            endif()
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

    # Every module target, which the framework lists in a private property of
    # its own, the plug-in clients' wrapper targets, and the targets that put
    # the format SDKs inside juce_audio_processors on the include path.
    get_property(targets GLOBAL PROPERTY _juce_module_names)
    foreach (target IN LISTS KELVANE_JUCE_CLIENT_TARGETS ITEMS juce_vst3_headers juce_lilv_headers)
        if (TARGET ${target})
            list(APPEND targets ${target})
        endif()
    endforeach()

    foreach (target IN LISTS targets)
        _kelvane_point_at_copies(${target} INTERFACE_SOURCES "${modules}")
        _kelvane_point_at_copies(${target} INTERFACE_INCLUDE_DIRECTORIES "${modules}")
        get_target_property(include_dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
        if (include_dirs AND "${JUCE_MODULES_DIR}" IN_LIST include_dirs)
            set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES
                "${KELVANE_JUCE_PATCHED_MODULES_DIR}" ${include_dirs})
        endif()
        # Where the framework's own CMake functions look for a module's files
        # later (the LV2 manifest helper's source).
        if (target IN_LIST modules)
            set_property(TARGET ${target} PROPERTY INTERFACE_JUCE_MODULE_PATH
                "${KELVANE_JUCE_PATCHED_MODULES_DIR}")
            _kelvane_point_at_copies(${target} INTERFACE_JUCE_MODULE_SOURCES "${modules}")
            _kelvane_point_at_copies(${target} INTERFACE_JUCE_MODULE_HEADERS "${modules}")
        endif()
    endforeach()

    _kelvane_check_copies_are_compiled("${modules}")
endfunction()

# Configuring stops unless every target that compiles a patched module's
# sources compiles them from the copy, and the module's headers are found in
# the copy first: a framework that renamed what the rewiring relies on would
# otherwise build its unpatched files without a word.
function(_kelvane_check_copies_are_compiled modules)
    string(CONCAT relied_on
        "cmake/KelvaneJucePatches.cmake finds the framework's module targets through its private global "
        "property _juce_module_names and the plug-in clients' wrapper targets by their names "
        "(juce_audio_plugin_client_<kind>), and a newer framework may have renamed them. Point the rewiring "
        "at what the framework uses now.")
    get_property(listed GLOBAL PROPERTY _juce_module_names)
    if (NOT listed)
        message(FATAL_ERROR "The framework lists no module targets in the global property "
                            "_juce_module_names, so the patched copies in "
                            "${KELVANE_JUCE_PATCHED_MODULES_DIR} would not be compiled. " "${relied_on}")
    endif()

    foreach (module IN LISTS modules)
        set(compiling ${module})
        if (module STREQUAL "juce_audio_plugin_client")
            set(compiling)
            foreach (target IN LISTS KELVANE_JUCE_CLIENT_TARGETS)
                if (TARGET ${target})
                    list(APPEND compiling ${target})
                endif()
            endforeach()
        endif()
        if (NOT compiling OR NOT TARGET ${module})
            message(FATAL_ERROR "No target of the framework compiles its module ${module}, which a patch in "
                                "${KELVANE_JUCE_PATCHES_DIR} changes. " "${relied_on}")
        endif()

        foreach (target IN LISTS compiling)
            get_target_property(sources ${target} INTERFACE_SOURCES)
            set(from_copy FALSE)
            foreach (source IN LISTS sources)
                string(FIND "${source}" "${JUCE_MODULES_DIR}/${module}/" installed)
                string(FIND "${source}" "${KELVANE_JUCE_PATCHED_MODULES_DIR}/${module}/" copied)
                if (installed EQUAL 0)
                    message(FATAL_ERROR "The framework's target ${target} compiles ${source}, not its "
                                        "patched copy in ${KELVANE_JUCE_PATCHED_MODULES_DIR}. " "${relied_on}")
                elseif (copied EQUAL 0)
                    set(from_copy TRUE)
                endif()
            endforeach()
            if (NOT from_copy)
                message(FATAL_ERROR "The framework's target ${target} compiles no source of the patched "
                                    "copy of ${module} in ${KELVANE_JUCE_PATCHED_MODULES_DIR}. " "${relied_on}")
            endif()
        endforeach()

        get_target_property(include_dirs ${module} INTERFACE_INCLUDE_DIRECTORIES)
        set(first "")
        if (include_dirs)
            list(GET include_dirs 0 first)
        endif()
        if (NOT first STREQUAL KELVANE_JUCE_PATCHED_MODULES_DIR)
            message(FATAL_ERROR "The headers of the framework's module ${module} are not found in their "
                                "patched copy in ${KELVANE_JUCE_PATCHED_MODULES_DIR} first. " "${relied_on}")
        endif()
    endforeach()
endfunction()

kelvane_patch_juce_modules()
