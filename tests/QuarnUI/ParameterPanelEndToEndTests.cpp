/*
 * Drives a float ParameterPanel over the engine's first parameter, reached through the plug-in
 * processor's bridge object and the interface's processor and parameter wrappers. Simulated mouse
 * steps on the panel's slider must change the engine parameter's value. The ListeningHost attached
 * to the processor records each begin, value and end it hears, and these events are checked after
 * the panel and host are gone.
 */
#include "Engine/PluginProcessor.h"
#include "JUCEWrappers/JUCEWrappersObjC_ObjectFactory.h"
#include "JUCEWrappers/Swift/Factory.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorWrapper.h"
#include "QuarnAudio/StandardEditionPluginProcessorWrapper.h"
#include "QuarnUI/Sources/Components/ParameterPanels/FloatParameterPanel.h"
#include "QuarnUI/Sources/Components/ParameterPanels/ParameterPanel.h"
#include "support/ListeningHost.h"
#include "support/MessageLoop.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

namespace kelvane
{
namespace
{

namespace mouse = test::mouse;

// A panel over the engine's own "Ambience Gain", reached as the window reaches it:
// the plug-in processor's bridge object, the interface's processor wrapper, its
// parameter wrapper. A drag reaches the processor, and a listening host sees one
// gesture with its values.
TEST(ParameterPanelEndToEnd, DragReachesTheProcessorAndTheHostSeesOneGesture)
{
    test::ScopedAnimationsOff noAnimations;
    // The shared factory is set before the bridge is created and wrapped.
    JUCEWrappersSwift::Factory::setShared(JUCEWrappersObjC_ObjectFactory::instance());
    auto processor = std::make_unique<PluginProcessor<Edition::standard>>();
    auto bridge = StandardEditionPluginProcessorWrapper::create(processor.get());
    ASSERT_NE(bridge, nullptr);
    JUCEWrappersSwift::ObjCAudioProcessorWrapper<> processorWrapper(bridge);
    auto parameters = processorWrapper.processorParameters();
    ASSERT_FALSE(parameters.empty());
    auto gain = parameters.front();
    ASSERT_EQ(gain->name(), "Ambience Gain");
    // Index 0 of the engine's list is the parameter the first wrapper refers to, as the name check
    // above expects.
    auto* engineGain = processor->getParameters()[0];

    std::vector<test::ListeningHost::Event> heard;
    {
        test::ListeningHost host(*processor);
        QuarnUI::ParameterPanel panel(gain);
        ASSERT_EQ(panel.currentKind(), QuarnUI::ParameterPanel::Kind::floating);
        panel.setSize(400, 58);
        test::TestWindow window(panel, {100, 100, 400, 58});

        auto& slider = panel.floatPanel()->getView().getSlider().getSliderBase();
        const auto region = slider.regionBounds();
        const float y = static_cast<float>(region.getCentreY());
        const auto at = [&](double share)
        { return juce::Point<float>(float(region.getX() + share * region.getWidth()), y); };

        mouse::press(slider, at(0.2));
        mouse::drag(slider, at(0.4));
        mouse::drag(slider, at(0.6));
        mouse::release(slider, at(0.6));
        // The view's indicator follows later, so the message loop is pumped until the indicator
        // passes 0.55 on its way to 0.6.
        ASSERT_TRUE(
            test::pumpUntil([&] { return panel.floatPanel()->getView().getProps().indicatorValue > 0.55; }));

        EXPECT_NEAR(engineGain->getValue(), 0.6f, 1e-3f);
        EXPECT_EQ(panel.floatPanel()->getView().getProps().textValue, engineGain->getCurrentValueAsText());
        EXPECT_TRUE(host.everyValueInsideAGesture());
        heard = host.events();
    }
    // Lets anything queued during teardown run before the recorded events are checked.
    test::pumpPending();

    using Host = test::ListeningHost;
    // The press and its drag at the press position, two drag steps, the release.
    ASSERT_EQ(heard.size(), 6u);
    EXPECT_EQ(heard.front(), Host::begin(0));
    EXPECT_EQ(heard.back(), Host::end(0));
    // The value 0.2 appears twice because the press sends its value and the first drag step
    // repeats it at the press position.
    const float expected[] = {0.2f, 0.2f, 0.4f, 0.6f};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(heard[i + 1].kind, Host::Event::Kind::value);
        EXPECT_EQ(heard[i + 1].index, 0);
        EXPECT_NEAR(heard[i + 1].value, expected[i], 1e-3f) << i;
    }
}

} // namespace
} // namespace kelvane
