#include "support/MessageLoop.h"

#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

#include <pthread.h>

#ifndef KELVANE_VST3_BUNDLE
#error "KELVANE_VST3_BUNDLE must name the folder of the built VST3 binary"
#endif

namespace
{

std::atomic<int> processesStarted{0};

// The opening of the plug-in's window as a VST3 host asks for it (the view made
// on the host's thread), in a host whose memory in use is the argument (MB). A
// fresh instance each time, made and let go outside the measurement, so that
// each opening is the plug-in's first, when its framework sets up its desktop.
// "processesStarted" counts the host's forks per opening.
void BM_PluginWindowOpen(benchmark::State& state)
{
    static const bool counting = pthread_atfork([] { ++processesStarted; }, nullptr, nullptr) == 0;
    const std::vector<char> hostMemory(static_cast<size_t>(state.range(0)) << 20, 1);

    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());
    juce::OwnedArray<juce::PluginDescription> found;
    formats.getFormat(0)->findAllTypesForFile(
        found, juce::File(KELVANE_VST3_BUNDLE).getParentDirectory().getParentDirectory().getFullPathName());
    if (!counting || found.size() != 1)
    {
        state.SkipWithError("the built VST3 bundle was not found");
        return;
    }

    const int before = processesStarted.load();
    for (auto _ : state)
    {
        state.PauseTiming();
        juce::String error;
        auto instance = formats.createPluginInstance(*found[0], 48000.0, 512, error);
        if (instance == nullptr)
        {
            state.SkipWithError(error.toRawUTF8());
            break;
        }
        state.ResumeTiming();

        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());

        state.PauseTiming();
        editor.reset();
        instance.reset();
        kelvane::test::pumpPending();
        state.ResumeTiming();
    }
    state.counters["processesStarted"] =
        benchmark::Counter(processesStarted.load() - before, benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(hostMemory.data());
}
BENCHMARK(BM_PluginWindowOpen)->Arg(0)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
