// The ambience chain per host block against, in the same run, a plain copy of
// the same buffers, the same treatment written as plainly fast as this machine
// allows (the floor) and the same treatment written with the framework's own
// dsp classes; and the cost of building and preparing a chain (a renewal) per
// layout.

#if defined(__SSE2__) || defined(_M_X64) // the floor is written for x86-64
#include "benchmarks/AmbienceFloor.h"
// Gates both the floor benchmark and its registration; elsewhere only the copy, chain, dsp and
// renewal benchmarks run.
#define KELVANE_HAS_FLOOR 1
#endif

#include "Engine/LiteAndStandardMainProcessorFactory.h"
#include "Engine/ParameterFactory.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace
{

using kelvane::ChannelInfoList;
using Type = kelvane::LiteAndStandardEditionParameterType;

// Shared by chain, floor and dsp version, so the 20 ms delay below is 960 samples everywhere.
constexpr double sampleRate = 48000.0;

struct Layout
{
    const char* name;
    int channels;
    int lfe; // index of the LFE channel, or -1
};

// Indexed by each benchmark's first argument; channel counts include the LFE, which every surround
// layout here puts at index 3.
const Layout layouts[] = {
    {"stereo", 2, -1}, {"5.1", 6, 3}, {"7.1", 8, 3}, {"7.1.4", 12, 3}, {"9.1.6", 16, 3}};

// Every entry keeps its defaults except the LFE one; "5.1" gives six entries with entry 3 flagged.
ChannelInfoList channelInfoListOf(const Layout& layout)
{
    ChannelInfoList list(static_cast<size_t>(layout.channels));
    if (layout.lfe >= 0)
        list[static_cast<size_t>(layout.lfe)].isLFE = true;
    return list;
}

// A typical treatment.
struct Settings
{
    float ambienceGainDb = -3.0f;
    float lowPassHz = 8000.0f;
    float delayMs = 20.0f;
    float outputGainDb = 0.0f;
};
// One instance read by Owner, the floor and JuceDspAmbience, so all three apply the same
// treatment.
constexpr Settings settings{};

// The plug-in processor's part that a chain needs: buses and the four
// parameters in the group the chain reads, set to a typical treatment.
class Owner : public kelvane::ProcessorBase
{
public:
    explicit Owner(int channels)
        : ProcessorBase(BusesProperties()
                            .withInput("Input", juce::AudioChannelSet::discreteChannels(channels), true)
                            .withOutput("Output", juce::AudioChannelSet::discreteChannels(channels), true))
    {
        auto group = std::make_unique<juce::AudioProcessorParameterGroup>("Group", "Global", "|");
        // Adds the first four parameter types in enum order; set() finds a parameter by its index
        // in getParameters(), so that index must equal the enum value.
        for (int type = 0; type < 4; ++type)
            group->addChild(kelvane::ParameterFactory::makeParameter(static_cast<Type>(type)));
        addParameterGroup(std::move(group));
        set(Type::ambienceGain, settings.ambienceGainDb);
        set(Type::ambienceLowPass, settings.lowPassHz);
        set(Type::ambienceDelay, settings.delayMs);
        set(Type::outputGain, settings.outputGainDb);
    }

private:
    // Assigning to the float parameter takes the value in its own units (dB, Hz, ms).
    void set(Type type, float value)
    {
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*>(getParameters()[static_cast<int>(type)]);
        *parameter = value;
    }
};

// Channel ch advances 0.013 * (ch + 1) radians per sample, so channels differ and the mean and
// ambience parts are not zero.
void fillWithSignal(juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(ch, i, 0.5f * std::sin(0.013f * static_cast<float>(i * (ch + 1))));
}

void setCounters(benchmark::State& state, const Layout& layout, int blockSize)
{
    state.SetLabel(layout.name);
    // With kIsRate the count of frames (iterations times block size, not times channels) is
    // divided by elapsed time, giving frames per second comparable across layouts.
    state.counters["samples"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * blockSize, benchmark::Counter::kIsRate);
}

// ---------------------------------------------------------------------------

void BM_Copy(benchmark::State& state)
{
    // The first argument indexes layouts, the second is the block size, both from blockArguments.
    const auto& layout = layouts[state.range(0)];
    const auto blockSize = static_cast<int>(state.range(1));
    juce::AudioBuffer<float> source(layout.channels, blockSize), buffer(layout.channels, blockSize);
    fillWithSignal(source);
    for (auto _ : state)
    {
        for (int ch = 0; ch < layout.channels; ++ch)
            buffer.copyFrom(ch, 0, source, ch, 0, blockSize);
        // Together with ClobberMemory this keeps the buffer writes observable, so the loop body
        // cannot be dropped.
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        benchmark::ClobberMemory();
    }
    setCounters(state, layout, blockSize);
}

void BM_Chain(benchmark::State& state)
{
    const auto& layout = layouts[state.range(0)];
    const auto blockSize = static_cast<int>(state.range(1));
    Owner owner(layout.channels);
    // The chain reads its parameters from the owner, so the owner must outlive it.
    auto chain = kelvane::LiteAndStandardMainProcessorFactory().create(&owner, owner.getBusesLayout(),
                                                                       channelInfoListOf(layout));
    // Prepared once with the block size as the maximum; the loop then processes the same buffer in
    // place, each block feeding on the last one's output.
    chain->prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(layout.channels, blockSize);
    fillWithSignal(buffer);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        chain->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        benchmark::ClobberMemory();
    }
    setCounters(state, layout, blockSize);
}

#ifdef KELVANE_HAS_FLOOR
void BM_Floor(benchmark::State& state)
{
    const auto& layout = layouts[state.range(0)];
    const auto blockSize = static_cast<int>(state.range(1));
    kelvane::reference::AmbienceFloor floor(channelInfoListOf(layout), sampleRate, blockSize);
    // Same field order as Settings, so the floor gets the same treatment as the chain.
    const kelvane::reference::AmbienceFloor::Settings treatment{settings.ambienceGainDb, settings.lowPassHz,
                                                                settings.delayMs, settings.outputGainDb};
    juce::AudioBuffer<float> buffer(layout.channels, blockSize);
    fillWithSignal(buffer);
    for (auto _ : state)
    {
        floor.process(buffer.getArrayOfWritePointers(), blockSize, treatment);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        benchmark::ClobberMemory();
    }
    setCounters(state, layout, blockSize);
}
#endif

// What a developer would write with the framework's dsp module: the same split
// and rebuild, a state-variable TPT low-pass and a linearly interpolating delay
// line over the ambience parts, gains smoothed per block.
class JuceDspAmbience
{
public:
    JuceDspAmbience(const Layout& layout, int blockSize)
    {
        // Every channel except the LFE is split into mean and ambience.
        for (int ch = 0; ch < layout.channels; ++ch)
            if (ch != layout.lfe)
                fullRange.push_back(ch);
        const auto n = static_cast<int>(fullRange.size());
        // Row 0 holds the mean, rows 1..n the ambience parts.
        work.setSize(n + 1, blockSize);
        pointers.resize(fullRange.size());

        // Channel count n, so filter and delay keep one state per ambience part.
        const juce::dsp::ProcessSpec spec{sampleRate, static_cast<juce::uint32>(blockSize),
                                          static_cast<juce::uint32>(n)};
        filter.setType(juce::dsp::StateVariableTPTFilterType::lowpass);
        filter.setResonance(0.5f);
        filter.prepare(spec);
        // Room for 50 ms: 2401 samples at 48 kHz, above the 960 needed.
        delay.setMaximumDelayInSamples(static_cast<int>(sampleRate * 0.05) + 1);
        delay.prepare(spec);
        // The ambience gain starts silent and ramps over 30 ms (1440 samples), so the first blocks
        // fade in; the output gain ramps within one block and stays at 1 for 0 dB.
        ambienceGain.reset(sampleRate, 0.03);
        ambienceGain.setCurrentAndTargetValue(0.0f);
        outputGain.reset(blockSize);
        outputGain.setCurrentAndTargetValue(1.0f);
    }

    // Out of line, so that profilers count it per block.
    [[gnu::noinline]] void process(juce::AudioBuffer<float>& buffer)
    {
        const juce::ScopedNoDenormals noDenormals;
        const auto numSamples = buffer.getNumSamples();
        const auto n = static_cast<int>(fullRange.size());
        // Refreshed every call, since the write pointers come from whatever buffer is passed.
        for (size_t k = 0; k < fullRange.size(); ++k)
            pointers[k] = buffer.getWritePointer(fullRange[k]);

        auto* mean = work.getWritePointer(0);
        const auto inverse = 1.0f / static_cast<float>(n);
        juce::FloatVectorOperations::copyWithMultiply(mean, pointers[0], inverse, numSamples);
        for (int k = 1; k < n; ++k)
            juce::FloatVectorOperations::addWithMultiply(mean, pointers[static_cast<size_t>(k)], inverse,
                                                         numSamples);
        // Requires n >= 2, which every layout here meets. For stereo scale is 1 and the parts are
        // ±(R - L)/2; for 7.1 (n = 7) scale is 7/12.
        const auto scale = static_cast<float>(n) / (2.0f * static_cast<float>(n - 1));
        for (int k = 0; k < n; ++k)
        {
            auto* part = work.getWritePointer(k + 1);
            juce::FloatVectorOperations::subtract(part, mean, pointers[static_cast<size_t>(k)], numSamples);
            juce::FloatVectorOperations::multiply(part, scale, numSamples);
        }

        // Skips row 0, so filter and delay touch only the parts, low-pass first, then delay.
        juce::dsp::AudioBlock<float> parts(work.getArrayOfWritePointers() + 1, static_cast<size_t>(n),
                                           static_cast<size_t>(numSamples));
        filter.setCutoffFrequency(settings.lowPassHz);
        filter.process(juce::dsp::ProcessContextReplacing<float>(parts));
        // 20 ms * 0.001 * 48000 = 960 samples.
        delay.setDelay(static_cast<float>(settings.delayMs * 0.001 * sampleRate));
        delay.process(juce::dsp::ProcessContextReplacing<float>(parts));

        const auto start = ambienceGain.getCurrentValue();
        ambienceGain.setTargetValue(juce::Decibels::decibelsToGain(settings.ambienceGainDb));
        // Advances the smoother by the whole block, and one linear ramp runs from the value before
        // to the value after; with -3 dB (about 0.708) as target, a first block of 512 ramps from
        // 0 to about 0.252.
        ambienceGain.skip(numSamples);
        for (int k = 1; k <= n; ++k)
            work.applyGainRamp(k, 0, numSamples, start, ambienceGain.getCurrentValue());

        // Undoes the split: g * part_k = x_k - mean, so with filter and delay left out mean + g *
        // part_k gives x_k back.
        const auto g = -2.0f * static_cast<float>(n - 1) / static_cast<float>(n);
        for (int k = 0; k < n; ++k)
        {
            auto* x = pointers[static_cast<size_t>(k)];
            juce::FloatVectorOperations::copy(x, mean, numSamples);
            juce::FloatVectorOperations::addWithMultiply(x, work.getReadPointer(k + 1), g, numSamples);
        }

        const auto outputStart = outputGain.getCurrentValue();
        outputGain.setTargetValue(juce::Decibels::decibelsToGain(settings.outputGainDb));
        outputGain.skip(numSamples);
        // Covers every channel, so the LFE, otherwise untouched, also gets the output gain.
        buffer.applyGainRamp(0, numSamples, outputStart, outputGain.getCurrentValue());
    }

private:
    std::vector<int> fullRange;
    std::vector<float*> pointers;
    juce::AudioBuffer<float> work;
    juce::dsp::StateVariableTPTFilter<float> filter;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delay;
    juce::SmoothedValue<float> ambienceGain;
    juce::SmoothedValue<float> outputGain;
};

void BM_JuceDsp(benchmark::State& state)
{
    const auto& layout = layouts[state.range(0)];
    const auto blockSize = static_cast<int>(state.range(1));
    JuceDspAmbience ambience(layout, blockSize);
    juce::AudioBuffer<float> buffer(layout.channels, blockSize);
    fillWithSignal(buffer);
    for (auto _ : state)
    {
        ambience.process(buffer);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        benchmark::ClobberMemory();
    }
    setCounters(state, layout, blockSize);
}

// A renewal's work on the message thread: build the chain for a layout and
// prepare it (the delay lines are allocated and cleared here).
void BM_Renewal(benchmark::State& state)
{
    const auto& layout = layouts[state.range(0)];
    // Built once outside the loop, so only the chain's own building and preparing is timed.
    Owner owner(layout.channels);
    kelvane::LiteAndStandardMainProcessorFactory factory;
    for (auto _ : state)
    {
        auto chain = factory.create(&owner, owner.getBusesLayout(), channelInfoListOf(layout));
        chain->prepareToPlay(sampleRate, 512);
        benchmark::DoNotOptimize(chain.get());
        // Destroying the chain is excluded from the timing.
        state.PauseTiming();
        chain.reset();
        state.ResumeTiming();
    }
    state.SetLabel(layout.name);
}

// Five layouts by four block sizes give 20 runs per benchmark, named by "layout" and "block".
void blockArguments(benchmark::internal::Benchmark* benchmark)
{
    for (int layout = 0; layout < static_cast<int>(std::size(layouts)); ++layout)
        for (int blockSize : {32, 128, 512, 2048})
            benchmark->Args({layout, blockSize});
    benchmark->ArgNames({"layout", "block"});
}

BENCHMARK(BM_Copy)->Apply(blockArguments);
#ifdef KELVANE_HAS_FLOOR
BENCHMARK(BM_Floor)->Apply(blockArguments);
#endif
BENCHMARK(BM_Chain)->Apply(blockArguments);
BENCHMARK(BM_JuceDsp)->Apply(blockArguments);
// One run per layout index 0..4, reported in milliseconds.
BENCHMARK(BM_Renewal)
    ->DenseRange(0, static_cast<int>(std::size(layouts)) - 1)
    ->ArgName("layout")
    ->Unit(benchmark::kMillisecond);

} // namespace
