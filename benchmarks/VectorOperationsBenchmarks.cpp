/*
 * Measures how fast vdsp::vclip clips a float buffer in place to between -2 and 2, at 32, 512 and
 * 2048 samples, and reports the samples processed per second.
 */
#include "Platform/VectorOperations.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

void BM_OutputClip(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<float> buffer(n, 3.0f);
    for (auto _ : state)
    {
        vdsp::vclip(buffer.data(), -2.0f, 2.0f, buffer.data(), n);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_OutputClip)->Arg(32)->Arg(512)->Arg(2048);

} // namespace
