#pragma once

#include "Platform/juce/DestructionBroadcaster.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace kelvane
{

// Turns the audio handed to it into magnitude spectra: every fftSize samples
// collected it windows them (Hann, scaled to a mean of 1), transforms each
// channel and reports the magnitudes of the non-negative-frequency bins,
// divided by the FFT size, to its listeners; then it drops the oldest half, so
// consecutive frames overlap by half. All work happens inside addSamples, on
// the caller's thread; addSamples and listener registration come from one
// thread at a time.
class SpectrumAnalyzer : public juce::DestructionBroadcaster
{
public:
    // One analysis frame: numChannels channels of fftSize / 2 + 1 magnitudes.
    class SpectrumData : public juce::AudioBuffer<float>
    {
    public:
        using juce::AudioBuffer<float>::AudioBuffer;
    };

    class IListener
    {
    public:
        virtual ~IListener() = default;
        // The frame is valid during the call only.
        virtual void onAnalysisFrame(SpectrumAnalyzer* analyzer, const SpectrumData& frame) = 0;
    };

    // fftOrder is log2 of the FFT size, from 1 to maxFFTOrder.
    SpectrumAnalyzer(int numChannels, int fftOrder);
    ~SpectrumAnalyzer();

    // Feeds a block; every frame it completes reaches the listeners before this
    // returns. Channels beyond the analyser's are ignored; analyser channels
    // the block lacks are not fed.
    void addSamples(const juce::AudioBuffer<float>& buffer);

    // A null or already registered listener is ignored; so is removing one that
    // is not registered. Removing during a callback is safe.
    void addListener(IListener* listener);
    void removeListener(IListener* listener);

    int getNumChannels() const noexcept;
    int getFFTOrder() const noexcept;
    int getFFTSize() const noexcept;
    int getFFTOverlapCount() const noexcept;
    int getBinSize() const noexcept;

    static constexpr int maxFFTOrder = 24;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpectrumAnalyzer)
};

} // namespace kelvane
