/*
 * Accepts a host layout only with one input and one output bus carrying the same channel set, and
 * turns the main input set into per-channel LFE flags.
 */
#include "Engine/BusLayouts.h"

namespace kelvane
{

bool BusLayouts::isSupported(const juce::AudioProcessor::BusesLayout& layout, bool hostIsAbletonLive)
{
    if (layout.inputBuses.size() != 1 || layout.outputBuses.size() != 1)
        return false;

    const auto& input = layout.getMainInputChannelSet();
    if (layout.getMainOutputChannelSet() != input)
        return false;

    // Stereo is the minimum, except in Ableton Live, where mono in and mono out also passes.
    const int minimumChannels = hostIsAbletonLive ? 1 : 2;
    return input.size() >= minimumChannels;
}

ChannelInfoList BusLayouts::channelInfoListOf(const juce::AudioProcessor::BusesLayout& layout)
{
    ChannelInfoList list;
    const auto set = layout.inputBuses.isEmpty() ? juce::AudioChannelSet() : layout.getMainInputChannelSet();
    for (const auto type : set.getChannelTypes())
        list.push_back({type == juce::AudioChannelSet::LFE || type == juce::AudioChannelSet::LFE2});
    return list;
}

bool BusLayouts::hostIsAbletonLive()
{
    return juce::PluginHostType().isAbletonLive();
}

} // namespace kelvane
