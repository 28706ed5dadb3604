#pragma once

#include "Engine/ProcessorBase.h"

#include <array>
#include <memory>
#include <vector>

namespace kelvane
{

// A delay per channel whose time changes by cross-fading between two read
// heads, so it neither clicks nor changes pitch. Each channel runs its own
// instance of the generated delay program; every block the stage copies its
// three parameters, in normalised form, into each of them.
class SmoothDelayProcessor : public ProcessorBase
{
public:
    SmoothDelayProcessor();
    ~SmoothDelayProcessor() override;

    const juce::String getName() const override;
    bool isBusesLayoutSupported(const juce::AudioProcessor::BusesLayout& layouts) const override;
    // Builds a fresh, silent delay for every channel of the main input bus.
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    // Destroys the channel delays.
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using ProcessorBase::processBlock;

    juce::AudioParameterFloat& getDelayParameter() noexcept { return *delayParameter; }
    juce::AudioParameterFloat& getFeedbackParameter() noexcept { return *feedbackParameter; }
    juce::AudioParameterFloat& getInterpolationParameter() noexcept { return *interpolationParameter; }
    int getNumChannelProcessors() const noexcept { return static_cast<int>(channelProcessors.size()); }
    juce::AudioProcessor& getChannelProcessor(int channel) { return *channelProcessors[static_cast<size_t>(channel)]; }

private:
    static std::array<float, 3> neverCopied() noexcept;

    std::vector<std::unique_ptr<juce::AudioProcessor>> channelProcessors;
    juce::AudioParameterFloat* delayParameter = nullptr;
    juce::AudioParameterFloat* feedbackParameter = nullptr;
    juce::AudioParameterFloat* interpolationParameter = nullptr;
    // The normalised settings last copied into every channel delay.
    std::array<float, 3> copiedSettings = neverCopied();

    JUCE_DECLARE_NON_COPYABLE(SmoothDelayProcessor)
};

} // namespace kelvane
