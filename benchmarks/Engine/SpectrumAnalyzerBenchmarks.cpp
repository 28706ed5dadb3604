#include "Engine/SpectrumAnalyzer.h"

#include <benchmark/benchmark.h>

#include <cmath>

// One analysis of the Multiband window's analyser (order 13, two channels):
// each iteration feeds one hop of 4096 samples, so each completes one frame
// of two transforms.
namespace
{

// Kept out of line, so instruction counts can be taken for it alone
// (callgrind --toggle-collect='*measuredAnalysis*').
[[gnu::noinline]] void measuredAnalysis(kelvane::SpectrumAnalyzer& analyzer, const juce::AudioBuffer<float>& hop)
{
    analyzer.addSamples(hop);
}

void BM_SpectrumAnalysis(benchmark::State& state)
{
    constexpr int order = 13;
    kelvane::SpectrumAnalyzer analyzer(2, order);
    juce::AudioBuffer<float> hop(2, 1 << (order - 1));
    for (int ch = 0; ch < hop.getNumChannels(); ++ch)
        for (int i = 0; i < hop.getNumSamples(); ++i)
            hop.setSample(ch, i, 0.5f * std::sin(0.01f * static_cast<float>(i * (ch + 1))));
    analyzer.addSamples(hop);
    for (auto _ : state)
        measuredAnalysis(analyzer, hop);
}

} // namespace

BENCHMARK(BM_SpectrumAnalysis)->Unit(benchmark::kMicrosecond);
