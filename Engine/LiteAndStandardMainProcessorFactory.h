#pragma once

#include "Engine/IMainProcessorFactory.h"

namespace kelvane
{

// Builds the ambience chain of the Lite and Standard editions.
class LiteAndStandardMainProcessorFactory : public IMainProcessorFactory
{
public:
    std::unique_ptr<IMainProcessor> create(juce::AudioProcessor* owner,
                                           const juce::AudioProcessor::BusesLayout& layout,
                                           ChannelInfoList channelInfoList) override;
};

} // namespace kelvane
