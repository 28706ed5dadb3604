#include "PluginView/Sources/PluginViewMultiband.h"
#include "Engine/MultibandEditionParameterTypes.h"
#include "QuarnAudio/QuarnAudioObjC_ObjectFactory.h"
#include "QuarnUI/Metal/RenderTestHelpers.h"
#include "UI_Multiband/Sources/View/ContentView.h"
#include "support/MessageLoop.h"
#include "support/MultibandTestBench.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvane
{
namespace
{

// The Multiband window keeps itself as one picture and paints again only what
// changed since: after live frames of the spectrum and the meters, a band
// change and a crossover move, the window as kept, and a window that paints
// only the areas asked of it, are the window painted afresh.
TEST(PluginViewMultibandKeptWindow, IsTheWindowPaintedAfresh)
{
    test::MultibandTestBench bench;
    test::ScopedAnimationsOff animationsOff;
    auto view = std::make_unique<Lumbrell_PluginView::PluginViewMultiband>(
        juce::Rectangle<int>(0, 0, 1000, 600), bench.processorObject(), bench.editorObject(),
        QuarnAudioObjC_ObjectFactory::instance());
    view->sharedStorage().setCurrentVisualizer(UI_Shared::Visualizer::level);
    test::pumpPending();
    ASSERT_TRUE(test::pumpUntil([&] { return bench.blocksPlayed() >= 20; }));
    const auto drawing = test::drawingViewsIn(*view);
    ASSERT_EQ(drawing.size(), 3u);

    auto& content = view->contentView();
    test::WindowPaints window(*view);
    const auto expectAfresh = [&](const std::string& what)
    {
        // Painted as a child, the content lays its kept picture; painted
        // itself, it paints every part of it anew.
        const auto afresh = content.createComponentSnapshot(content.getLocalBounds(), true);
        window.paintAsked();
        EXPECT_EQ(QuarnUI::test::differingPixels(window.picture(), afresh.convertedToFormat(juce::Image::ARGB)),
                  0)
            << what << ", painted where asked";
        const auto kept = test::paintToImage(*view);
        EXPECT_EQ(QuarnUI::test::differingPixels(kept, afresh), 0) << what;
    };
    expectAfresh("at first");
    for (int frame = 0; frame < 3; ++frame)
    {
        test::pumpFor(std::chrono::milliseconds(40));
        for (auto* metal : drawing)
            metal->drawFrame();
        expectAfresh("frame " + std::to_string(frame));
    }
    view->tabState().setCurrent(UI_Multiband::TabState::Tab::low);
    test::pumpPending();
    expectAfresh("another band");
    bench.processor().global(GlobalParameterType::lowMidFreq).setValueNotifyingHost(0.3f);
    test::pumpPending();
    expectAfresh("a crossover moved");

    bench.closeEditor();
    view.reset();
    test::pumpPending();
    QuarnAudioSwift::Factory::reset();
}

} // namespace
} // namespace kelvane
