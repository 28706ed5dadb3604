/*
 * Works out where the settings file lives under a per-user base folder, and hands out the build's
 * cipher key and the lock name; the build stops unless the key macro is defined.
 */
#include "Engine/Models/SettingsFile.h"

#ifndef KELVANE_SETTINGS_KEY
 #error "The build must define the settings key"
#endif

namespace kelvane
{

juce::File SettingsFile::defaultBaseFolder()
{
#if JUCE_MAC
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Application Support");
#else
    // The framework reads only ~/.config/user-dirs.dirs; the environment's
    // choice of configuration folder comes first, as desktop users expect.
    const auto configHome = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    // An empty or relative value, such as "config", is ignored, and the framework's folder is
    // used.
    if (juce::File::isAbsolutePath(configHome))
        return juce::File(configHome);
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
#endif
}

juce::File SettingsFile::locate(const juce::String& pluginName, const juce::File& baseFolder)
{
    // E.g. base /home/u/.config and name "Echo" give /home/u/.config/Kelvane/Echo/Echo.settings.
    return baseFolder.getChildFile("Kelvane").getChildFile(pluginName).getChildFile(pluginName + ".settings");
}

juce::String SettingsFile::key()
{
    return juce::String::fromUTF8(KELVANE_SETTINGS_KEY);
}

juce::String SettingsFile::lockName()
{
    return "kelvane-lumbrell-lock";
}

} // namespace kelvane
