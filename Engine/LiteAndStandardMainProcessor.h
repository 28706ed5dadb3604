#pragma once

#include "Engine/IMainProcessor.h"
#include "Engine/LiteAndStandardProcessor.h"

#include <memory>

namespace kelvane
{

// The chain of the Lite and Standard editions: forwards every audio call to
// the ambience processor it owns.
class LiteAndStandardMainProcessor : public IMainProcessor
{
public:
    explicit LiteAndStandardMainProcessor(juce::AudioProcessor* owner);
    ~LiteAndStandardMainProcessor() override;

    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using IMainProcessor::processBlock;
    // The factory applies the layout the chain is built for.
    using juce::AudioProcessor::applyBusLayouts;

    void setProcessor(std::unique_ptr<LiteAndStandardProcessor> newProcessor);
    LiteAndStandardProcessor* getProcessor() noexcept { return processor.get(); }

private:
    std::unique_ptr<LiteAndStandardProcessor> processor;
    juce::AudioProcessor* owner;

    JUCE_DECLARE_NON_COPYABLE(LiteAndStandardMainProcessor)
};

} // namespace kelvane
