#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Small helpers of the window tests.
namespace kelvane::test
{

// Gives the processor the same channel set on its input and output, as a host
// does, then delivers what the change queued on the message thread.
bool applyLayout(juce::AudioProcessor& processor, const juce::AudioChannelSet& set);

// The texts of every text line inside a component, depth first.
juce::StringArray textLinesIn(juce::Component& component);

} // namespace kelvane::test
