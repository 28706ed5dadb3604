#pragma once

#include "Engine/Models/FileIOUtils.h"
#include "Engine/PluginProcessor.h"

#include <juce_core/juce_core.h>

namespace kelvane::standalone
{
// What the boxes say when a state file was not loaded or not saved: the file,
// why (in the system's words where the system gave the reason), and that
// nothing was lost.
class StateFileMessages
{
public:
    struct Box
    {
        juce::String title, message;
    };

    // A file that could not be read.
    static Box notLoaded(const juce::File& file, const FileIOUtils::ErrorInfo& error,
                         const juce::String& productName);

    // A file that was read, whose bytes the plug-in does not take.
    static Box notLoaded(const juce::File& file, SavedStateVerdict verdict, const juce::String& productName);

    static Box notSaved(const juce::File& file, const FileIOUtils::ErrorInfo& error);
};
} // namespace kelvane::standalone
