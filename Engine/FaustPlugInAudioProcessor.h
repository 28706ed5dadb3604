#pragma once

#include "Engine/ProcessorBase.h"

#include <memory>
#include <vector>

class mydsp;

namespace kelvane
{

// Runs one instance of the generated mono delay program as a processor: one
// input and one output channel, one host parameter per slider of the program in
// the order the program declares them. Setting a parameter's normalised value v
// writes minimum + v * (maximum - minimum) into the slider.
class FaustPlugInAudioProcessor : public ProcessorBase
{
public:
    FaustPlugInAudioProcessor();
    ~FaustPlugInAudioProcessor() override;

    const juce::String getName() const override;
    // Sets the program's constants for the rate and clears its state.
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    // Runs the program in place over the first channel, with denormals flushed;
    // leaves the block alone until the first prepare.
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using ProcessorBase::processBlock;

    mydsp& getDsp() noexcept { return *dsp; }

private:
    class SliderParameter;
    class SliderCollector;

    std::unique_ptr<mydsp> dsp;
    bool prepared = false;

    JUCE_DECLARE_NON_COPYABLE(FaustPlugInAudioProcessor)
};

} // namespace kelvane
