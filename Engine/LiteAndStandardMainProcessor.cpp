/*
 * Owns one LiteAndStandardProcessor and forwards prepare, release and block calls to it.
 * setProcessor must run before any of those calls, because each one dereferences the processor
 * without checking it.
 */
#include "Engine/LiteAndStandardMainProcessor.h"

#include "Platform/Precondition.h"

namespace kelvane
{

LiteAndStandardMainProcessor::LiteAndStandardMainProcessor(juce::AudioProcessor* ownerToUse) : owner(ownerToUse) {}

LiteAndStandardMainProcessor::~LiteAndStandardMainProcessor() = default;

void LiteAndStandardMainProcessor::setProcessor(std::unique_ptr<LiteAndStandardProcessor> newProcessor)
{
    KELVANE_PRECONDITION(newProcessor != nullptr, "a chain needs its ambience processor");
    processor = std::move(newProcessor);
}

void LiteAndStandardMainProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    setRateAndBufferSizeDetails(sampleRate, maximumExpectedSamplesPerBlock);
    // The chain records the rate and block size itself before preparing the inner processor.
    processor->prepareToPlay(sampleRate, maximumExpectedSamplesPerBlock);
}

void LiteAndStandardMainProcessor::releaseResources()
{
    processor->releaseResources();
}

void LiteAndStandardMainProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    processor->processBlock(buffer, midiMessages);
}

} // namespace kelvane
