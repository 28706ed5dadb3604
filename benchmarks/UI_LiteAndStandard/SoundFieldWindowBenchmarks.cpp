#include "Engine/PluginEditor.h"
#include "Engine/PluginProcessor.h"
#include "PluginView/Sources/PluginViewLiteAndStandard.h"
#include "UI_LiteAndStandard/Sources/ContentView.h"
#include "UI_LiteAndStandard/Sources/SoundFieldVisualizerContainer.h"
#include "UI_Shared/Sources/Services/EaseOutValue.h"
#include "support/MessageLoop.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <memory>

// One frame of the whole Standard window, 700 x 450, while the sound field
// animates: every 0.3 s the ambience gain, low pass and delay get new values (as
// automation moves them), and the frames step through the ease-out at the
// circles' 60 frames per second, so each frame shows all three circles' values
// changed. Per frame: the time moves on by hand, the circles take their frame
// (what their timer does), then the whole window is painted into an image.
namespace
{

using Processor = kelvane::PluginProcessor<kelvane::Edition::standard>;

constexpr double frameRate = 60.0;
constexpr int framesPerMove = 18; // 0.3 s

// One frame of the window; its own function so that instruction counts can be
// gathered for frames alone (valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='*paintWindowFrame*').
[[gnu::noinline]] void paintWindowFrame(juce::Component& window, juce::Image& frame)
{
    juce::Graphics g(frame);
    window.paintEntireComponent(g, false);
}

void BM_SoundFieldAnimatingWindow(benchmark::State& state)
{
    double now = 1000.0;
    UI_Shared::ScopedAnimationClock clock([&now] { return now; });
    Processor processor;
    kelvane::test::pumpPending();
    std::unique_ptr<kelvane::PluginEditor> editor(
        dynamic_cast<kelvane::PluginEditor*>(processor.createEditor()));
    kelvane::test::pumpPending();
    auto& entry = dynamic_cast<Lumbrell_PluginView::PluginViewLiteAndStandard&>(*editor->getEntryView());
    auto& circles = entry.contentView().soundField().circles().circlesView();
    auto shown = circles.currentValues();
    int framesWithAllThreeMoved = 0;
    juce::Image frame(juce::Image::ARGB, 700, 450, true, juce::SoftwareImageType());
    {
        // The window has been shown before it animates: what it keeps between
        // frames is made.
        juce::Graphics g(frame);
        editor->paintEntireComponent(g, false);
    }

    // Normalised gain, low pass and delay, alternately.
    const std::array<std::array<float, 3>, 2> settings{{{0.9f, 0.85f, 0.95f}, {0.3f, 0.25f, 0.1f}}};
    auto& parameters = processor.getParameters();
    int frameIndex = 0;
    for (auto _ : state)
    {
        if (frameIndex % framesPerMove == 0)
        {
            const auto& values = settings[static_cast<size_t>((frameIndex / framesPerMove) % 2)];
            for (int i = 0; i < 3; ++i)
                parameters[i]->setValueNotifyingHost(values[static_cast<size_t>(i)]);
            kelvane::test::pumpPending();
        }
        now += 1.0 / frameRate;
        ++frameIndex;
        circles.advanceFrame();
        paintWindowFrame(*editor, frame);
        benchmark::DoNotOptimize(frame.getPixelAt(450, 250));

        const auto next = circles.currentValues();
        framesWithAllThreeMoved += next.middleGlowScale != shown.middleGlowScale &&
                                   next.outerCircleOpacity != shown.outerCircleOpacity &&
                                   next.outerCircleScale != shown.outerCircleScale;
        shown = next;
    }
    // 1: every frame showed the gain, low pass and delay changed.
    state.counters["moving"] = static_cast<double>(framesWithAllThreeMoved) / std::max(1, frameIndex);
    editor.reset();
    kelvane::test::pumpPending();
}
BENCHMARK(BM_SoundFieldAnimatingWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
