/*
 * Measures pushing audio blocks through kelvane::AudioTap against a bare per-channel copy of the
 * same block, over stereo and 12-channel layouts and three block sizes. Each benchmark builds one
 * seeded noise block before timing and then times only the per-block call. ClobberMemory keeps the
 * writes from being dropped. Items processed count samples over all channels, so the two results
 * compare per sample.
 */
#include "Engine/AudioTap.h"

#include <benchmark/benchmark.h>

namespace
{

juce::AudioChannelSet setWith(int channels)
{
    // Any count other than 2 gets 7.1.4, which has 12 channels and matches the 12 passed by
    // tapArguments.
    return channels == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::create7point1point4();
}

juce::AudioBuffer<float> noise(int channels, int numSamples)
{
    // The fixed seed gives the same samples on every run, and each value is mapped from [0, 1) to
    // [-1, 1).
    juce::Random random(42);
    juce::AudioBuffer<float> buffer(channels, numSamples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(ch, i, random.nextFloat() * 2.0f - 1.0f);
    return buffer;
}

// The tap's cost per block once its ring is full, so every block also drops
// old samples (nobody reads).
void BM_TapProcessBlock(benchmark::State& state)
{
    const int channels = static_cast<int>(state.range(0));
    const int blockSize = static_cast<int>(state.range(1));
    kelvane::AudioTap tap;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(setWith(channels));
    tap.setBusesLayout(layout);
    tap.prepareToPlay(48000.0, blockSize);

    auto buffer = noise(channels, blockSize);
    juce::MidiBuffer midi;
    // Feeds just over one second of audio at the prepared 48 kHz before timing starts. For block
    // size 512 that is 48000 / 512 = 93, plus 1, so 94 blocks.
    for (int i = 0; i < 48000 / blockSize + 1; ++i)
        tap.processBlock(buffer, midi);

    for (auto _ : state)
    {
        tap.processBlock(buffer, midi);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * blockSize * channels);
}

// For comparison: a plain copy of the same block.
void BM_PlainBlockCopy(benchmark::State& state)
{
    const int channels = static_cast<int>(state.range(0));
    const int blockSize = static_cast<int>(state.range(1));
    const auto source = noise(channels, blockSize);
    juce::AudioBuffer<float> destination(channels, blockSize);
    for (auto _ : state)
    {
        for (int ch = 0; ch < channels; ++ch)
            destination.copyFrom(ch, 0, source, ch, 0, blockSize);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * blockSize * channels);
}

void tapArguments(benchmark::internal::Benchmark* benchmark)
{
    // Two channel counts times three block sizes gives six argument pairs for each benchmark.
    for (int channels : {2, 12})
        for (int blockSize : {32, 512, 2048})
            benchmark->Args({channels, blockSize});
}

BENCHMARK(BM_TapProcessBlock)->Apply(tapArguments);
BENCHMARK(BM_PlainBlockCopy)->Apply(tapArguments);

} // namespace
