#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace kelvane::standalone
{
// Writes the application's settings file (the plug-in's state, the audio
// set-up, the window's place) in the framework's own format, but whole or not
// at all and with the reason when it cannot: the framework's save says only
// whether it worked.
class SettingsFileWriter
{
public:
    explicit SettingsFileWriter(juce::PropertiesFile& settingsToWrite);

    // Writes the settings if a change is owed. Nothing when they are in the
    // file, or why they are not, in the system's words.
    std::optional<juce::String> writeOwed();

    const juce::File& file() const { return settings.getFile(); }

private:
    juce::PropertiesFile& settings;
};
} // namespace kelvane::standalone
