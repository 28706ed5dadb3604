/*
 * Builds the chain, applies the same layout to the chain and to the ambience processor, and hands
 * the processor to the chain, so the result is ready for prepareToPlay.
 */
#include "Engine/LiteAndStandardMainProcessorFactory.h"

#include "Engine/LiteAndStandardMainProcessor.h"

namespace kelvane
{

std::unique_ptr<IMainProcessor> LiteAndStandardMainProcessorFactory::create(
    juce::AudioProcessor* owner, const juce::AudioProcessor::BusesLayout& layout, ChannelInfoList channelInfoList)
{
    auto mainProcessor = std::make_unique<LiteAndStandardMainProcessor>(owner);
    mainProcessor->applyBusLayouts(layout);

    // The channel list is moved into the ambience processor, which derives its full-range channel
    // map from it.
    auto processor = std::make_unique<LiteAndStandardProcessor>(owner, std::move(channelInfoList));
    processor->applyBusLayouts(layout);

    mainProcessor->setProcessor(std::move(processor));
    return mainProcessor;
}

} // namespace kelvane
