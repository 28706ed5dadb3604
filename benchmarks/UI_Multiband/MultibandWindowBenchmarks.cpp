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
// and the paint of the whole window into an image.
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

void BM_MultibandMainPageFrame(benchmark::State& state)
{
    kelvane::test::MultibandTestBench bench;
    auto linkState = std::make_shared<kelvane::test::ManualDisplayLink::State>();
    kelvane::test::ManualDisplayLink* link = nullptr;
    auto view = std::make_unique<Lumbrell_PluginView::PluginViewMultiband>(
        juce::Rectangle<int>(0, 0, 1000, 600), bench.processorObject(), bench.editorObject(),
        kelvane::QuarnAudioObjC_ObjectFactory::instance(),
        [&](std::shared_ptr<UI_Shared::ObjCPluginProcessor> processor)
        {
            return std::make_shared<UI_Multiband::PluginProcessorWrapper>(
                std::move(processor),
                [] { return QuarnAudioSwift::Factory::shared().makeObjCAudioProcessorParameterListener(); },
                kelvane::test::ManualDisplayLink::factory(linkState, &link));
        });
    view->sharedStorage().setCurrentVisualizer(UI_Shared::Visualizer::level);
    kelvane::test::pumpFor(std::chrono::milliseconds(300));

    const auto drawing = kelvane::test::drawingViewsIn(*view);
    juce::Image image(juce::Image::ARGB, 1000, 600, true);
    // The pictures the window keeps between frames are made by the first ones.
    for (int i = 0; i < 5; ++i)
        frame(*link, drawing, *view, image);
    for (auto _ : state)
        measuredFrame(*link, drawing, *view, image);
    state.counters["drawingViews"] = static_cast<double>(drawing.size());
    bench.closeEditor();
    view.reset();
    kelvane::test::pumpPending();
}
BENCHMARK(BM_MultibandMainPageFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
