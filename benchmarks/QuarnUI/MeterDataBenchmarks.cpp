/*
 * Times the per-frame data work of the spectrum display over 4097 bins: turning bin frequencies
 * and decibel values into relative positions, reducing a stereo frame to decibels, and reading the
 * kernel's current spectrum. StillSpectrum supplies the same stereo frame every time, and its
 * publisher hands each subscriber a copy at once, so the kernel has data with no audio running.
 * Inputs are built before the timed loop, DoNotOptimize keeps each result alive, and items
 * processed count bins.
 */
#include "QuarnUI/Sources/Services/SpectrumAnalyzerKernel.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/DecibelsToRelativePositions.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqsToRelativePosition.h"

#include <benchmark/benchmark.h>

#include <vector>

// What the spectrum costs per drawn frame: the list conversions and a kernel
// read over the analyser's bin count (8192 points: 4097 bins).
namespace
{

constexpr int bins = 4097;

std::vector<float> binFrequencies()
{
    std::vector<float> freqs(bins);
    for (int i = 0; i < bins; ++i)
        freqs[static_cast<std::size_t>(i)] = static_cast<float>(i) * 48000.0f / 8192.0f;
    return freqs;
}

void BM_FreqsToRelativePositions(benchmark::State& state)
{
    const auto freqs = binFrequencies();
    for (auto _ : state)
        benchmark::DoNotOptimize(QuarnUI::FreqsToRelativePosition::convert(freqs));
    state.SetItemsProcessed(state.iterations() * bins);
}
BENCHMARK(BM_FreqsToRelativePositions);

void BM_DecibelsToRelativePositions(benchmark::State& state)
{
    std::vector<float> decibels(bins);
    // i % 160 cycles the values from -130 dB up to +29 dB, so the input spans that range many
    // times over.
    for (int i = 0; i < bins; ++i)
        decibels[static_cast<std::size_t>(i)] = -130.0f + static_cast<float>(i % 160);
    // The reference is taken once, outside the loop, so only convert is timed.
    const auto& converter = QuarnUI::DecibelsToRelativePositions::shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(converter.convert(decibels));
    state.SetItemsProcessed(state.iterations() * bins);
}
BENCHMARK(BM_DecibelsToRelativePositions);

// A provider whose one stereo frame is already there.
class StillSpectrum : public QuarnBasics::SpectrumProviderWithPublisher<QuarnUI::SpectrumFrame>
{
public:
    QuarnUI::SpectrumFrame readSpectrum() const override { return frame; }
    QuarnBasics::Int binSize() const override { return bins; }
    QuarnBasics::Int numChannels() const override { return 2; }
    std::optional<double> sampleRate() const override { return 48000.0; }
    bool isActive() const override { return true; }
    QuarnBasics::AnyPublisher<QuarnUI::SpectrumFrame> spectrumPublisher() const override
    {
        // The lambda holds a copy of the frame as it is when spectrumPublisher is called, and it
        // delivers that copy straight away when subscribed to.
        return QuarnBasics::AnyPublisher<QuarnUI::SpectrumFrame>(
            [copy = frame](std::function<void(const QuarnUI::SpectrumFrame&)> downstream)
            {
                downstream(copy);
                return QuarnBasics::AnyCancellable();
            });
    }

    // Each channel is one constant across all its bins, so every bin takes the same path through
    // the conversion.
    QuarnUI::SpectrumFrame frame{std::vector<float>(bins, 0.01f), std::vector<float>(bins, 0.02f)};
};

// Per analysed frame: the channel mean in decibels.
void BM_SpectrumFrameToDecibels(benchmark::State& state)
{
    const StillSpectrum provider;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            QuarnUI::SpectrumKernelBase<StillSpectrum>::toDecibelSpectrum(provider.frame));
    state.SetItemsProcessed(state.iterations() * bins);
}
BENCHMARK(BM_SpectrumFrameToDecibels);

// Per drawn frame: the animated spectrum at that moment.
void BM_SpectrumKernelRead(benchmark::State& state)
{
    // The kernel gets its own StillSpectrum through a shared pointer and does not share the
    // provider built in the decibel benchmark.
    const QuarnUI::SpectrumAnalyzerKernel<StillSpectrum> kernel(std::make_shared<StillSpectrum>());
    for (auto _ : state)
        benchmark::DoNotOptimize(kernel.readSpectrum());
    state.SetItemsProcessed(state.iterations() * bins);
}
BENCHMARK(BM_SpectrumKernelRead);

} // namespace
