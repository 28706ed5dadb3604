#pragma once

#include "Engine/ChannelInfoList.h"
#include "Engine/IMainProcessor.h"

#include <memory>

namespace kelvane
{

// Builds a chain for an owner, a bus layout and one LFE flag per host channel.
// Never returns an empty chain; the caller prepares it.
class IMainProcessorFactory
{
public:
    virtual ~IMainProcessorFactory() = default;

    virtual std::unique_ptr<IMainProcessor> create(juce::AudioProcessor* owner,
                                                   const juce::AudioProcessor::BusesLayout& layout,
                                                   ChannelInfoList channelInfoList) = 0;
};

} // namespace kelvane
