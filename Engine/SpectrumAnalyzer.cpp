/*
 * Feeds incoming audio into a ring that holds exactly one FFT frame and, each time it fills,
 * windows every channel with a mean-one Hann window, transforms it, stores the scaled bin
 * magnitudes and tells the listeners. After each frame only half a frame is discarded, so
 * consecutive frames overlap by half. Impl holds every buffer and is built once for a fixed
 * channel count and order, and addSamples drives the whole path on the caller's thread.
 */
#include "Engine/SpectrumAnalyzer.h"

#include "Engine/RingBuffer.h"
#include "Platform/Precondition.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>
#include <vector>

namespace kelvane
{

struct SpectrumAnalyzer::Impl
{
    // Order 10 gives a 1024-sample frame, a hop of 512 and 513 bins.
    Impl(int numChannelsToUse, int order)
        : fft(std::make_unique<juce::dsp::FFT>(order)), numChannels(numChannelsToUse), fftOrder(order),
          fftSize(1 << order), hopSize(fftSize / 2), fftInput(static_cast<std::size_t>(fftSize)),
          fftOutput(static_cast<std::size_t>(fftSize)), frameBuffer(numChannelsToUse, fftSize),
          spectrumData(numChannelsToUse, fftSize / 2 + 1), window(static_cast<std::size_t>(fftSize))
    {
        // The ring's capacity equals the frame size, so a full ring is exactly one frame.
        ringBuffer.resize(numChannels, fftSize);
        frameBuffer.clear();
        spectrumData.clear();
        makeWindow();
    }

    void makeWindow()
    {
        double sum = 0.0;
        for (int i = 0; i < fftSize; ++i)
        {
            // The argument runs from 0 to 2π over N - 1 steps, so both end samples are zero; with
            // order 1 the window has only those two points and the sum is zero.
            const float argument = static_cast<float>(2 * i) * 3.1415927f / static_cast<float>(fftSize - 1);
            const double cosine = static_cast<double>(std::cos(argument));
            window[static_cast<std::size_t>(i)] = static_cast<float>(0.5 - 0.5 * cosine);
            sum += static_cast<double>(window[static_cast<std::size_t>(i)]);
        }

        // Scaled to a mean of 1, so a full-scale sine centred on a bin reads
        // about 0.5. Two points of a Hann window are both zero: then every
        // sample counts alike.
        if (sum > 0.0)
        {
            // The scale is N divided by the window's sum, which makes the window's mean 1; for a
            // large N the sum is about N / 2, so the scale is about 2.
            const double scale = static_cast<double>(fftSize) / sum;
            for (auto& w : window)
                w = static_cast<float>(static_cast<double>(w) * scale);
        }
        else
        {
            std::fill(window.begin(), window.end(), 1.0f);
        }
    }

    void analyseFullRing()
    {
        // Clearing first means the frame holds zeros if the read copies nothing.
        frameBuffer.clear();
        ringBuffer.read(frameBuffer);
        // Only half a frame is consumed, so the next frame starts with the second half of this one
        // and comes after hopSize new samples.
        ringBuffer.discard(hopSize);

        const auto size = static_cast<std::size_t>(fftSize);
        const int bins = fftSize / 2 + 1;
        const float scale = 1.0f / static_cast<float>(fftSize);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float* samples = frameBuffer.getReadPointer(ch);
            for (std::size_t k = 0; k < size; ++k)
                fftInput[k] = {samples[k] * window[k], 0.0f};
            std::fill(fftOutput.begin(), fftOutput.end(), std::complex<float>());
            // The third argument false selects the forward transform.
            fft->perform(fftInput.data(), fftOutput.data(), false);

            float* magnitudes = spectrumData.getWritePointer(ch);
            for (int k = 0; k < bins; ++k)
            {
                const auto& bin = fftOutput[static_cast<std::size_t>(k)];
                // Dividing by N with a mean-one window puts a full-scale sine centred on a bin at
                // about N / 2 / N = 0.5.
                magnitudes[k] = std::hypot(bin.real(), bin.imag()) * scale;
            }
        }
    }

    std::unique_ptr<juce::dsp::FFT> fft;
    int numChannels;
    int fftOrder;
    int fftOverlapCount = 1;
    RingBuffer<float> ringBuffer;
    int fftSize;
    int hopSize;
    std::vector<std::complex<float>> fftInput;
    std::vector<std::complex<float>> fftOutput;
    juce::AudioBuffer<float> frameBuffer;
    SpectrumData spectrumData;
    std::vector<float> window;
    juce::ListenerList<IListener> listeners;
};

SpectrumAnalyzer::SpectrumAnalyzer(int numChannels, int fftOrder)
{
    KELVANE_PRECONDITION(numChannels >= 0, "an analyser cannot have a negative channel count");
    KELVANE_PRECONDITION(fftOrder >= 1 && fftOrder <= maxFFTOrder, "FFT order out of range");
    impl = std::make_unique<Impl>(numChannels, fftOrder);
}

// The implementation goes first; the destruction broadcast follows.
SpectrumAnalyzer::~SpectrumAnalyzer() = default;

// With a 1024 frame, an empty ring and a 1500-sample block: the first pass writes 1024, analyses
// and discards 512; the second writes the remaining 476, leaving 988 readable and no analysis.
void SpectrumAnalyzer::addSamples(const juce::AudioBuffer<float>& buffer)
{
    auto& ring = impl->ringBuffer;
    const int n = buffer.getNumSamples();
    int done = 0;
    while (done < n)
    {
        // Writes only what fits; a full ring is analysed at once and the hop it discards makes
        // room for the next pass.
        const int m = std::min(n - done, ring.getFreeSize());
        ring.write(buffer, done, m);

        if (ring.getReadableSize() == impl->fftSize)
        {
            impl->analyseFullRing();
            // Listeners run synchronously on the thread calling addSamples and see spectrumData,
            // which the next frame overwrites.
            impl->listeners.call([this](IListener& l) { l.onAnalysisFrame(this, impl->spectrumData); });
        }
        done += m;
    }
}

void SpectrumAnalyzer::addListener(IListener* listener)
{
    // Null listeners are ignored here and in removeListener.
    if (listener != nullptr)
        impl->listeners.add(listener);
}

void SpectrumAnalyzer::removeListener(IListener* listener)
{
    if (listener != nullptr)
        impl->listeners.remove(listener);
}

int SpectrumAnalyzer::getNumChannels() const noexcept
{
    return impl->numChannels;
}

int SpectrumAnalyzer::getFFTOrder() const noexcept
{
    return impl->fftOrder;
}

int SpectrumAnalyzer::getFFTSize() const noexcept
{
    return impl->fftSize;
}

int SpectrumAnalyzer::getFFTOverlapCount() const noexcept
{
    return impl->fftOverlapCount;
}

int SpectrumAnalyzer::getBinSize() const noexcept
{
    // One bin per frequency from 0 to half the frame size inclusive, matching the magnitudes
    // analyseFullRing writes per channel.
    return impl->fftSize / 2 + 1;
}

} // namespace kelvane
