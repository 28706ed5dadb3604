#include "Engine/Models/SettingsFile.h"

#ifndef KELVANE_SETTINGS_KEY
 #error "The build must define the settings key"
#endif

namespace kelvane
{

juce::File SettingsFile::defaultBaseFolder()
{
    const auto folder = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
#if JUCE_MAC
    return folder.getChildFile("Application Support");
#else
    return folder;
#endif
}

juce::File SettingsFile::locate(const juce::String& pluginName, const juce::File& baseFolder)
{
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
