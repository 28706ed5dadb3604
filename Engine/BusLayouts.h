#pragma once

#include "Engine/ChannelInfoList.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kelvane
{

// What the processor accepts from a host and what a layout means for a chain.
class BusLayouts
{
public:
    // One input and one output bus with the same channel set, of at least two
    // channels; one is enough in hosts that offer mono tracks only as mono.
    static bool isSupported(const juce::AudioProcessor::BusesLayout& layout, bool hostIsAbletonLive);

    // The main input set, channel by channel in buffer order, LFE channels marked.
    static ChannelInfoList channelInfoListOf(const juce::AudioProcessor::BusesLayout& layout);

    static bool hostIsAbletonLive();
};

} // namespace kelvane
