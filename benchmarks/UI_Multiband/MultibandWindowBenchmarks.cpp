#include "PluginView/Sources/PluginViewMultiband.h"
#include "QuarnAudio/QuarnAudioObjC_ObjectFactory.h"
#include "QuarnAudio/Swift/Factory.h"
#include "QuarnUI/ManualDisplayLink.h"
#include "QuarnUI/Sources/Metal/MetalView.h"
#include "UI_Multiband/Sources/View/ContentView.h"
#include "support/MessageLoop.h"
#include "support/MultibandTestBench.h"
#include "support/UITest.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// One frame of the whole Multiband window at 1000 x 600 with live audio on the
// main page, meters shown: the display-link tick (both taps read, the output
// analysed, kernels fed), every drawing view's frame (spectrum, both meters),
// and the paint of the whole window into an image; and the same frame as a
// window on the screen paints it: only the areas asked to repaint.
namespace
{

void frame(kelvane::test::ManualDisplayLink& link, const std::vector<QuarnUI::MetalView*>& drawing,
           juce::Component& view, juce::Image& frame)
{
    link.tick();
    kelvane::test::pumpPending();
    for (auto* metal : drawing)
        metal->drawFrame();
    juce::Graphics g(frame);
    view.paintEntireComponent(g, false);
    benchmark::DoNotOptimize(frame.getPixelAt(500, 300));
}

// Kept out of line, so instruction counts can be taken for it alone
// (callgrind --toggle-collect='*measuredFrame*').
[[gnu::noinline]] void measuredFrame(kelvane::test::ManualDisplayLink& link,
                                     const std::vector<QuarnUI::MetalView*>& drawing, juce::Component& view,
                                     juce::Image& image)
{
    frame(link, drawing, view, image);
}

// The frame's ticks and drawing, then the paint of only what it asked to
// repaint, as a window does.
void tickAndDraw(kelvane::test::ManualDisplayLink& link, const std::vector<QuarnUI::MetalView*>& drawing)
{
    link.tick();
    kelvane::test::pumpPending();
    for (auto* metal : drawing)
        metal->drawFrame();
}

// The paint alone, counted apart (callgrind --toggle-collect='*measuredWindowPaint*').
[[gnu::noinline]] void measuredWindowPaint(kelvane::test::WindowPaints& window, double& pixels)
{
    for (const auto& r : window.paintAsked())
        pixels += static_cast<double>(r.getWidth()) * r.getHeight();
}

[[gnu::noinline]] void measuredRepaint(kelvane::test::ManualDisplayLink& link,
                                       const std::vector<QuarnUI::MetalView*>& drawing,
                                       kelvane::test::WindowPaints& window, double& pixels)
{
    tickAndDraw(link, drawing);
    measuredWindowPaint(window, pixels);
}

// The main page over the test processor playing its signal, meters shown, and
// its display link ticked by hand.
struct MainPage
{
    MainPage()
    {
        view = std::make_unique<Lumbrell_PluginView::PluginViewMultiband>(
            juce::Rectangle<int>(0, 0, 1000, 600), bench.processorObject(), bench.editorObject(),
            kelvane::QuarnAudioObjC_ObjectFactory::instance(),
            [this](std::shared_ptr<UI_Shared::ObjCPluginProcessor> processor)
            {
                return std::make_shared<UI_Multiband::PluginProcessorWrapper>(
                    std::move(processor),
                    [] { return QuarnAudioSwift::Factory::shared().makeObjCAudioProcessorParameterListener(); },
                    kelvane::test::ManualDisplayLink::factory(linkState, &link));
            });
        view->sharedStorage().setCurrentVisualizer(UI_Shared::Visualizer::level);
        kelvane::test::pumpFor(std::chrono::milliseconds(300));
        drawing = kelvane::test::drawingViewsIn(*view);
    }
    ~MainPage()
    {
        bench.closeEditor();
        view.reset();
        kelvane::test::pumpPending();
    }

    kelvane::test::MultibandTestBench bench;
    std::shared_ptr<kelvane::test::ManualDisplayLink::State> linkState =
        std::make_shared<kelvane::test::ManualDisplayLink::State>();
    kelvane::test::ManualDisplayLink* link = nullptr;
    std::unique_ptr<Lumbrell_PluginView::PluginViewMultiband> view;
    std::vector<QuarnUI::MetalView*> drawing;
};

void BM_MultibandMainPageFrame(benchmark::State& state)
{
    MainPage page;
    juce::Image image(juce::Image::ARGB, 1000, 600, true);
    // The pictures the window keeps between frames are made by the first ones.
    for (int i = 0; i < 5; ++i)
        frame(*page.link, page.drawing, *page.view, image);
    for (auto _ : state)
        measuredFrame(*page.link, page.drawing, *page.view, image);
    state.counters["drawingViews"] = static_cast<double>(page.drawing.size());
}
BENCHMARK(BM_MultibandMainPageFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same page as a window on the screen paints it: the frame's tick and
// drawing, then only the areas asked to repaint, each cleared first.
void BM_MultibandMainPageRepaint(benchmark::State& state)
{
    MainPage page;
    kelvane::test::WindowPaints window(*page.view);
    for (int i = 0; i < 5; ++i)
    {
        tickAndDraw(*page.link, page.drawing);
        window.paintAsked();
    }
    double pixels = 0.0;
    for (auto _ : state)
        measuredRepaint(*page.link, page.drawing, window, pixels);
    state.counters["pixelsPainted"] =
        benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MultibandMainPageRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
