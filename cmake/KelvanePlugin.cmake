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
    AU_EXPORT_PREFIX Lumbrell_Standard
    LV2URI "${KELVANE_LV2_URI}")

target_link_libraries(LumbrellStandard PRIVATE kelvane juce::juce_recommended_warning_flags)
# Debian's framework falls back to the product name for the LV2 URI unless told.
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
