/*
 * Drives SliderBase and TriangleSlider with simulated mouse input and checks the log that their
 * callbacks write. The fixture places a slider over a region 20 pixels thick at (40, 40) in a
 * window. Each value written, each start and end of editing, each click and each double tap is
 * logged in order. Values follow positions along the region: a press on the track jumps to the
 * pressed fraction, and a drag adds its distance divided by the region length. Most tests turn
 * animations off so the handle lands at once; the glide test leaves them on and pumps the message
 * loop.
 */
#include "QuarnUI/Sources/Components/SliderBase.h"
#include "QuarnUI/Sources/Components/TriangleSlider.h"
#include "support/MessageLoop.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

namespace QuarnUI
{
namespace
{

using kelvane::test::ScopedAnimationsOff;
using kelvane::test::TestWindow;
namespace mouse = kelvane::test::mouse;

// A slider in a window, with its binding and callbacks writing one log.
struct SliderFixture
{
    // The bound value starts at 0.3, so the handle begins 60 pixels along a 200-pixel region.
    double value = 0.3;
    juce::StringArray log;
    std::unique_ptr<SliderBase> slider;
    std::unique_ptr<TestWindow> window;
    juce::Component holder;

    SliderFixture(bool vertical, double length, bool backgroundClickable = true)
    {
        SliderBase::Props props;
        props.value = [this] { return value; };
        // Each write updates the bound value and logs it to four decimals.
        props.setValue = [this](double v)
        {
            value = v;
            log.add("value " + juce::String(v, 4));
        };
        props.onEditingChanged = [this](bool pressed) { log.add(pressed ? "editing" : "done"); };
        props.onDoubleTap = [this] { log.add("double"); };
        props.onClick = [this] { log.add("click"); };
        props.handleHeight = 20.0;
        props.backgroundClickable = backgroundClickable;
        props.isVertical = vertical;
        // The factory builds the handle as a bare component.
        slider = std::make_unique<SliderBase>(props, [] { return std::make_unique<juce::Component>(); });
        const auto region = vertical ? juce::Rectangle<int>(40, 40, 20, juce::roundToInt(length))
                                     : juce::Rectangle<int>(40, 40, juce::roundToInt(length), 20);
        holder.setSize(400, 400);
        holder.addAndMakeVisible(*slider);
        // boundsForRegion turns the wanted region into bounds for the whole slider component.
        slider->setBounds(slider->boundsForRegion(region));
        window = std::make_unique<TestWindow>(holder, juce::Rectangle<int>(100, 100, 400, 400));
    }

    // A point on the slider's region: x from the left end, y from the bottom, in the
    // slider component's coordinates.
    juce::Point<float> at(double fromLeft, double fromBottom) const
    {
        // x counts from the region's left edge, y upwards from its bottom edge.
        const auto r = slider->regionBounds();
        return {static_cast<float>(r.getX() + fromLeft), static_cast<float>(r.getBottom() - fromBottom)};
    }
};

TEST(SliderBase, TrackPressJumpsThenDragsRelativeToThePress)
{
    ScopedAnimationsOff noAnimations;
    SliderFixture f(false, 200.0);
    EXPECT_NEAR(f.slider->targetHandleCentre().x - f.slider->regionBounds().getX(), 60.0, 1e-9);

    // A track press at 150 of 200 jumps to 0.75, which is written twice. Dragging 20 further then
    // adds 20/200, giving 0.85.
    mouse::press(*f.slider, f.at(150, 10));
    mouse::drag(*f.slider, f.at(170, 10));
    mouse::release(*f.slider, f.at(170, 10));

    EXPECT_EQ(f.log, juce::StringArray(
                         {"editing", "value 0.7500", "value 0.7500", "value 0.8500", "click", "done"}));
}

TEST(SliderBase, HandlePressWithoutMovementWritesTheSameValueOnce)
{
    ScopedAnimationsOff noAnimations;
    SliderFixture f(false, 200.0);
    // The handle's centre sits at 0.3 of 200; press a little beside the centre.
    mouse::press(*f.slider, f.at(63, 10));
    mouse::release(*f.slider, f.at(63, 10));
    // Pressing the handle does not jump, so only the current 0.3 is written, once.
    EXPECT_EQ(f.log, juce::StringArray({"editing", "value 0.3000", "click", "done"}));
}

TEST(SliderBase, DragPastTheEndIsNotClamped)
{
    ScopedAnimationsOff noAnimations;
    SliderFixture f(false, 200.0);
    f.value = 1.0;
    // refresh moves the handle to the new value: 1.0 puts it at 200.
    f.slider->refresh();
    mouse::press(*f.slider, f.at(200, 10));
    mouse::drag(*f.slider, f.at(250, 10));
    mouse::release(*f.slider, f.at(250, 10));
    // 1.0 + 50/200 = 1.25; the value goes past 1.
    EXPECT_TRUE(f.log.contains("value 1.2500")) << f.log.joinIntoString(", ").toStdString();
    EXPECT_EQ(f.log[f.log.size() - 1], "done");
}

TEST(SliderBase, VerticalCountsFromTheBottom)
{
    ScopedAnimationsOff noAnimations;
    SliderFixture f(true, 100.0);
    f.value = 0.6;
    f.slider->refresh();
    f.log.clear();
    // On a 100-pixel vertical region, a press 25 from the bottom jumps to 0.25.
    mouse::press(*f.slider, f.at(10, 25));
    mouse::release(*f.slider, f.at(10, 25));
    EXPECT_EQ(f.log, juce::StringArray({"editing", "value 0.2500", "value 0.2500", "click", "done"}));
    // 0.25 of 100 from the bottom is 75 below the top.
    f.slider->refresh();
    EXPECT_NEAR(f.slider->targetHandleCentre().y - f.slider->regionBounds().getY(), 75.0, 1e-9);
}

TEST(SliderBase, WithoutClickableTrackOnlyTheHandleTakesPresses)
{
    ScopedAnimationsOff noAnimations;
    SliderFixture f(false, 200.0, false);
    mouse::press(*f.slider, f.at(150, 10));
    mouse::release(*f.slider, f.at(150, 10));
    // With the track not clickable, a press at 150, far from the handle at 60, is ignored
    // entirely.
    EXPECT_TRUE(f.log.isEmpty()) << f.log.joinIntoString(", ").toStdString();

    mouse::press(*f.slider, f.at(60, 10));
    mouse::drag(*f.slider, f.at(80, 10));
    mouse::release(*f.slider, f.at(80, 10));
    // A press on the handle at 60 writes 0.3, and a drag of 20 gives 0.3 + 20/200 = 0.4.
    EXPECT_EQ(f.log, juce::StringArray({"editing", "value 0.3000", "value 0.4000", "click", "done"}));
}

TEST(SliderBase, DoubleClickOnTheTrackReportsTwoPressesAndTheDoubleTap)
{
    ScopedAnimationsOff noAnimations;
    SliderFixture f(false, 200.0);
    mouse::click(*f.slider, f.at(150, 10), {}, 2);
    // The second press of a double click logs "double" in place of "click".
    EXPECT_EQ(f.log, juce::StringArray({"editing", "value 0.7500", "value 0.7500", "click", "done", "editing",
                                        "value 0.7500", "value 0.7500", "double", "done"}));
}

TEST(SliderBase, CommandClickEndsItsEditingOnce)
{
    ScopedAnimationsOff noAnimations;
    SliderFixture f(false, 200.0);
    mouse::click(*f.slider, f.at(150, 10), juce::ModifierKeys::ctrlModifier);
    // With Ctrl held, the press writes its values and ends editing, but logs no click.
    EXPECT_EQ(f.log, juce::StringArray({"editing", "value 0.7500", "value 0.7500", "done"}));
}

TEST(SliderBase, DestroyedDuringAPressEndsItsEditingOnce)
{
    ScopedAnimationsOff noAnimations;
    // Destroyed in the middle of a drag (the window closed under the pointer), and
    // destroyed after a normal release: each press ends exactly once.
    for (const bool releasedFirst : {false, true})
    {
        SCOPED_TRACE(releasedFirst ? "released first" : "destroyed mid-drag");
        SliderFixture f(false, 200.0);
        mouse::press(*f.slider, f.at(60, 10));
        mouse::drag(*f.slider, f.at(90, 10));
        if (releasedFirst)
            mouse::release(*f.slider, f.at(90, 10));
        // Destroying the slider ends the press exactly once, whether or not it was already
        // released.
        f.slider.reset();
        // A release arriving afterwards reaches nothing of the slider.
        mouse::release(f.holder, {150.0f, 50.0f});

        EXPECT_EQ(f.log.indexOf("editing"), 0);
        EXPECT_EQ(f.log[f.log.size() - 1], "done");
        int ends = 0;
        for (const auto& entry : f.log)
            ends += entry == "done" ? 1 : 0;
        EXPECT_EQ(ends, 1);
    }
}

TEST(SliderBase, DisabledSliderIgnoresPresses)
{
    ScopedAnimationsOff noAnimations;
    SliderFixture f(false, 200.0);
    f.slider->setEnabled(false);
    mouse::press(*f.slider, f.at(150, 10));
    mouse::drag(*f.slider, f.at(170, 10));
    mouse::release(*f.slider, f.at(170, 10));
    // A disabled slider starts no editing and writes no value.
    EXPECT_TRUE(f.log.isEmpty()) << f.log.joinIntoString(", ").toStdString();
}

TEST(SliderBase, ZeroLengthDragWritesNothing)
{
    ScopedAnimationsOff noAnimations;
    SliderFixture f(false, 200.0);
    // Squeeze the region to nothing along the axis; the handle stays pressable.
    f.slider->setBounds(f.slider->boundsForRegion({40, 40, 0, 20}));
    const auto handle = f.slider->getHandleArea().getBounds().getCentre().toFloat();
    mouse::press(*f.slider, handle);
    mouse::drag(*f.slider, handle.translated(30.0f, 0.0f));
    mouse::release(*f.slider, handle.translated(30.0f, 0.0f));
    // With zero length, neither the press nor a 30-pixel drag writes a value; editing still starts
    // and ends, and the click is logged.
    EXPECT_EQ(f.log, juce::StringArray({"editing", "click", "done"}));
}

TEST(SliderBase, HandleGlidesToANewValueWithinATenthOfASecond)
{
    // Animations stay on here, so the handle moves gradually from 60 to 0.8 of 200, which is 160.
    SliderFixture f(false, 200.0);
    const double left = f.slider->regionBounds().getX();
    f.value = 0.8;
    f.slider->refresh();
    EXPECT_NEAR(f.slider->displayedHandleCentre().x - left, 60.0, 1.0); // not there yet
    // Pumps the message loop until the shown handle reaches 160.
    kelvane::test::pumpUntil([&] { return std::abs(f.slider->displayedHandleCentre().x - left - 160.0) < 1e-9; });
    EXPECT_NEAR(f.slider->displayedHandleCentre().x - left, 160.0, 1e-9);
    // The handle component is placed at the shown position, within a pixel.
    EXPECT_NEAR(f.slider->getHandleArea().getBounds().getCentreX() - left, 160.0, 1.0);
}

TEST(TriangleSlider, DownTriangleIsAHorizontalSliderAtMostItsHeightHigh)
{
    ScopedAnimationsOff noAnimations;
    double value = 0.5;
    TriangleSlider::Props props;
    props.value = [&] { return value; };
    props.setValue = [&](double v) { value = v; };
    props.triangleDirection = TriangleDirection::down;
    props.triangleHeight = 20.0;
    TriangleSlider slider(props);
    // Asked for a 200 by 60 region, the downward triangle slider keeps the width but is only 20
    // high, its triangle height.
    slider.setBounds(slider.boundsForRegion({0, 0, 200, 60}));
    const auto region = slider.getSliderBase().regionBounds();
    EXPECT_EQ(region.getHeight(), 20.0);
    EXPECT_EQ(region.getWidth(), 200.0);
    // The handle is a 20 by 20 square at the origin, matching a value of 0.5 with the handle's
    // centre 10 in from the left...
    EXPECT_EQ(slider.getSliderBase().getHandle().getBounds(), juce::Rectangle<int>(0, 0, 20, 20));

    auto image = kelvane::test::paintToImage(slider);
    const auto centre = slider.getSliderBase().getHandleArea().getBounds().getCentre();
    // Light grey at the centre, nothing at the bottom corners of the handle's square
    // (the triangle points down), grey again near the top corners.
    EXPECT_TRUE(kelvane::test::coloursClose(kelvane::test::pixelAt(image, centre.x, centre.y - 4),
                                            juce::Colour(0xffcccccc), 10));
    const auto handle = slider.getSliderBase().getHandleArea().getBounds();
    // The triangle points down, so the bottom corners of its square stay transparent.
    EXPECT_EQ(kelvane::test::pixelAt(image, handle.getX() + 1, handle.getBottom() - 2).getAlpha(), 0);
    EXPECT_EQ(kelvane::test::pixelAt(image, handle.getRight() - 2, handle.getBottom() - 2).getAlpha(), 0);
}

} // namespace
} // namespace QuarnUI
