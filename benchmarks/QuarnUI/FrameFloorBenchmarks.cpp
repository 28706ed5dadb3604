#include <benchmark/benchmark.h>

#include <juce_graphics/juce_graphics.h>

// The least any frame of a 1000 x 600 window costs: one kept picture of the
// whole window laid over another with the framework's software renderer, as a
// window that shows a picture drawn earlier does on every repaint.
namespace
{

// Kept out of line, so instruction counts can be taken for it alone
// (callgrind --toggle-collect='*measuredFrame*').
[[gnu::noinline]] void measuredFrame(const juce::Image& picture, juce::Image& screen)
{
    juce::Graphics g(screen);
    g.drawImageAt(picture, 0, 0);
    benchmark::DoNotOptimize(screen.getPixelData());
}

void BM_FrameFloor(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    // A half-transparent picture, so every pixel is blended, not copied.
    juce::Image picture(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g(picture);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0x80202030), 0.0f, 0.0f, juce::Colour(0x40a0a0c0),
                                               static_cast<float>(width), static_cast<float>(height), false));
        g.fillAll();
    }
    juce::Image screen(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    screen.clear(screen.getBounds(), juce::Colour(0xff2a292f));
    for (auto _ : state)
        measuredFrame(picture, screen);
}

} // namespace

BENCHMARK(BM_FrameFloor)->ArgNames({"w", "h"})->Args({1000, 600})->Unit(benchmark::kMillisecond);
