#include "Platform/AddressOpener.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <vector>

namespace
{

// What a click on the documentation button holds the message thread for, in a
// host whose memory in use is the argument (MB): the opener finds and starts
// `true`. Its end is waited for outside the measurement.
void BM_AddressOpenerClick(benchmark::State& state)
{
    const std::vector<char> hostMemory(static_cast<size_t>(state.range(0)) << 20, 1);
    const juce::URL address("https://docs.example.com/docs/lumbrell/quickstart");
    auto* messageManager = juce::MessageManager::getInstance();
    for (auto _ : state)
    {
        if (!kelvane::AddressOpener::open(address, {"true"}))
        {
            state.SkipWithError("true could not be started");
            break;
        }
        state.PauseTiming();
        while (kelvane::AddressOpener::programsRunning() > 0)
            messageManager->runDispatchLoopUntil(1);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(hostMemory.data());
}
BENCHMARK(BM_AddressOpenerClick)->Arg(0)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
