/*
 * Checks the shared UI test helpers on a Recorder component. Recorder logs each mouse down, drag
 * and up with its position, click count and command or shift key, and paints a black field with a
 * 4 by 3 red block. One test reads painted images pixel by pixel and at double scale. One drives
 * presses, drags, releases and clicks through a TestWindow and compares the whole log. One turns
 * animations off for a single scope.
 */
#include "support/UITest.h"

#include <gtest/gtest.h>

namespace
{

using namespace kelvane::test;

// Records what the framework delivers, as a component sees it.
class Recorder : public juce::Component
{
public:
    void mouseDown(const juce::MouseEvent& e) override { record("down", e); }
    void mouseDrag(const juce::MouseEvent& e) override { record("drag", e); }
    void mouseUp(const juce::MouseEvent& e) override { record("up", e); }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::black);
        g.setColour(juce::Colours::red);
        // Covers x 10 to 13 and y 5 to 7, which is 12 pixels, and (11, 6) lies inside it.
        g.fillRect(10, 5, 4, 3);
    }

    void record(const char* what, const juce::MouseEvent& e)
    {
        // Produces entries such as "down 10, 10 clicks 1 cmd". The key suffixes appear only when
        // those modifiers are down.
        log.add(juce::String(what) + " " + e.position.toString() + " clicks " +
                juce::String(e.getNumberOfClicks()) + (e.mods.isCommandDown() ? " cmd" : "") +
                (e.mods.isShiftDown() ? " shift" : ""));
    }

    juce::StringArray log;
};

TEST(UITestHelpers, PaintedImagesAreReadPixelByPixel)
{
    auto recorder = makeComponentAtSize<Recorder>(40, 20);
    const auto image = paintToImage(*recorder);
    EXPECT_EQ(image.getWidth(), 40);
    EXPECT_EQ(pixelAt(image, 11, 6), juce::Colours::red);
    EXPECT_EQ(countPixels(image, [](juce::Colour c) { return c == juce::Colours::red; }), 12);
    // A scale of 2 doubles the 40-pixel width to 80.
    EXPECT_EQ(paintToImage(*recorder, 2.0f).getWidth(), 80);
    // With the default tolerance, a difference of 2 per channel passes and a difference of 10
    // fails.
    EXPECT_TRUE(coloursClose(juce::Colour(10, 20, 30), juce::Colour(12, 18, 30)));
    EXPECT_FALSE(coloursClose(juce::Colour(10, 20, 30), juce::Colour(20, 20, 30)));
}

TEST(UITestHelpers, MouseGesturesTakeTheFrameworksPath)
{
    Recorder recorder;
    recorder.setSize(100, 50);
    TestWindow window(recorder);
    // Stops early if the window gave the recorder no peer, since the gestures below go through the
    // framework's event path.
    ASSERT_NE(recorder.getPeer(), nullptr);

    mouse::press(recorder, {10, 10}, juce::ModifierKeys::commandModifier);
    mouse::drag(recorder, {150, 60}); // captured beyond the edge
    mouse::release(recorder, {150, 60});
    // The double click arrives as two down and up pairs, the first counted 1 and the second
    // counted 2, both with shift.
    mouse::click(recorder, {20, 20}, juce::ModifierKeys::shiftModifier, 2);
    // A plain click after the double click is counted 1 again and carries no keys.
    mouse::click(recorder, {20, 20});

    EXPECT_EQ(recorder.log.joinIntoString("; "),
              "down 10, 10 clicks 1 cmd; drag 150, 60 clicks 1 cmd; up 150, 60 clicks 1 cmd; "
              "down 20, 20 clicks 1 shift; up 20, 20 clicks 1 shift; "
              "down 20, 20 clicks 2 shift; up 20, 20 clicks 2 shift; "
              "down 20, 20 clicks 1; up 20, 20 clicks 1");
    EXPECT_TRUE(juce::ModifierKeys::currentModifiers == juce::ModifierKeys())
        << "keys let go after a gesture";
}

TEST(UITestHelpers, AnimationsCanBeSwitchedOff)
{
    EXPECT_TRUE(QuarnUI::Animations::areEnabled());
    {
        // Animations are off while this object lives. The check after the block shows they are on
        // again once it is destroyed.
        ScopedAnimationsOff off;
        EXPECT_FALSE(QuarnUI::Animations::areEnabled());
        // With animations off, any requested duration comes back as zero.
        EXPECT_EQ(QuarnUI::Animations::duration(0.1), 0.0);
    }
    EXPECT_DOUBLE_EQ(QuarnUI::Animations::duration(0.1), 0.1);
}

} // namespace
