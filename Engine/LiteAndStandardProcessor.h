#pragma once

#include "Engine/ChannelInfoList.h"
#include "Engine/LPFProcessor.h"
#include "Engine/LinearSmoothedValue.h"
#include "Engine/ProcessorBase.h"
#include "Engine/SmoothDelayProcessor.h"

#include <array>
#include <map>
#include <vector>

namespace kelvane
{

// The ambience treatment of one channel configuration. The N full-range
// channels are split into their mean and one ambience part each (half the
// difference between the mean of the other channels and the channel itself);
// the ambience parts go through the low-pass and the smooth delay and take the
// ambience gain; every full-range channel is rebuilt as the mean minus
// 2(N-1)/N times its treated part; then every channel takes the output gain.
// LFE channels, and every channel when fewer than two are full-range, take
// only the output gain.
class LiteAndStandardProcessor : public ProcessorBase
{
public:
    LiteAndStandardProcessor(juce::AudioProcessor* owner, ChannelInfoList channelInfoList);
    ~LiteAndStandardProcessor() override;

    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using ProcessorBase::processBlock;
    // The factory applies the layout the chain is built for.
    using juce::AudioProcessor::applyBusLayouts;

    int getNumFullRangeChannels() const noexcept { return numFullRangeChannels; }
    const std::map<int, int>& getChannelMap() const noexcept { return channelMap; }
    LPFProcessor& getLowPass() noexcept { return lpf; }
    SmoothDelayProcessor& getSmoothDelay() noexcept { return smoothDelay; }
    const LinearSmoothedValue& getAmbienceGainDb() const noexcept { return ambienceGainDb; }
    const LinearSmoothedValue& getOutputGainDb() const noexcept { return outputGainDb; }

    // 10^(level * 0.05) above -67.9 dB, exactly 0 at or below.
    static float gainOf(float levelDb) noexcept;
    // The low-pass stage's normalised cutoff for a frequency in Hz.
    static float normalisedCutoffFor(float frequencyHz) noexcept;

    // The split: mean[i] = sum of x_j[i] / N, and for every channel k
    // parts[k][i] = N / (2(N-1)) * (mean[i] - x_k[i]), which is the half
    // difference between the mean of the other channels and channel k.
    static void split(const float* const* channels, int numChannels, int numSamples, float* mean,
                      float* const* parts) noexcept;
    // The rebuild, inverse of the split: x_k[i] = mean[i] - 2(N-1)/N * parts[k][i].
    static void rebuild(const float* mean, const float* const* parts, int numChannels, int numSamples,
                        float* const* channels) noexcept;

    static constexpr float gainFloorDb = -67.9f;

private:
    void readParameters() noexcept;
    void processAmbience(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages, int numSamples);

    juce::AudioProcessor* owner;
    ChannelInfoList channelInfoList;
    std::vector<float*> channelPointers;
    juce::AudioBuffer<float> fullRangeView;
    std::map<int, int> channelMap;
    LPFProcessor lpf;
    juce::AudioBuffer<float> workBuffer;
    SmoothDelayProcessor smoothDelay;
    int numFullRangeChannels = -1;
    LinearSmoothedValue ambienceGainDb;
    LinearSmoothedValue outputGainDb;
    float ambienceGainValue = 0.0f;
    float ambienceLowPassValue = 22000.0f;
    float ambienceDelayValue = 0.0f;
    float outputGainValue = 0.0f;

    // The owner's four parameters (ambience gain, low pass, delay, output
    // gain), found once in the first group of its parameter tree.
    std::array<juce::AudioParameterFloat*, 4> parameters{};
    // Host channel index of each full-range channel, in map order.
    std::vector<int> fullRangeChannels;
    juce::AudioBuffer<float> ambienceView;

    JUCE_DECLARE_NON_COPYABLE(LiteAndStandardProcessor)
};

} // namespace kelvane
