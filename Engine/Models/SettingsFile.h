#pragma once

#include <juce_core/juce_core.h>

namespace kelvane
{

// Where the settings file shared by every instance of a user lives, the key
// that enciphers it, and the lock that guards it.
struct SettingsFile
{
    // The user's application-data folder ("Application Support" in it on macOS).
    static juce::File defaultBaseFolder();

    // base / "Kelvane" / pluginName / pluginName + ".settings"
    static juce::File locate(const juce::String& pluginName, const juce::File& baseFolder = defaultBaseFolder());

    // Fixed when the plug-in is built; every build that reads existing files
    // must use the same one.
    static juce::String key();

    static juce::String lockName();
};

} // namespace kelvane
