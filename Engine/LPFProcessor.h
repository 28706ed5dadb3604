#pragma once

#include "Engine/ProcessorBase.h"

#include <memory>
#include <vector>

namespace kelvane
{

// Second-order low-pass per channel: a topology-preserving state-variable
// filter taken at its low-pass output. "freq" is the cutoff normalised over
// 250 Hz to 24 kHz; "resonance" is Q (0.5 gives a critically damped response).
class LPFProcessor : public ProcessorBase
{
public:
    struct ParameterIDs
    {
        static const juce::String freq;
        static const juce::String resonance;
    };

    static const juce::NormalisableRange<float> freqParamRange;

    // One channel's filter. The cutoff is kept just below half the sample rate,
    // where the filter stays stable at any rate.
    struct FilterState
    {
        float g = 0.0f;
        float h = 0.0f;
        float R2 = 0.0f;
        float s1 = 0.0f;
        float s2 = 0.0f;
        double sampleRate = 44100.0;
        float cutoff = 1000.0f;
        float resonance = 0.70710677f;

        FilterState();
        void prepare(double newSampleRate);
        void setParameters(float newCutoff, float newResonance);
        void updateCoefficients();
    };

    // The highest cutoff the filter uses at a sample rate.
    static double cutoffLimitFor(double sampleRate) noexcept;

    LPFProcessor();
    ~LPFProcessor() override;

    const juce::String getName() const override;
    bool isBusesLayoutSupported(const juce::AudioProcessor::BusesLayout& layouts) const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using ProcessorBase::processBlock;

    juce::AudioParameterFloat& getFreqParameter() noexcept { return *freqParameter; }
    juce::AudioParameterFloat& getResonanceParameter() noexcept { return *resonanceParameter; }
    int getNumFilters() const noexcept { return static_cast<int>(filters.size()); }
    const FilterState& getFilterState(int channel) const { return *filters[static_cast<size_t>(channel)]; }

private:
    std::vector<std::unique_ptr<FilterState>> filters;
    juce::AudioParameterFloat* freqParameter = nullptr;
    juce::AudioParameterFloat* resonanceParameter = nullptr;
    float lastFreq = -1.0f;
    float lastResonance = -1.0f;

    JUCE_DECLARE_NON_COPYABLE(LPFProcessor)
};

} // namespace kelvane
