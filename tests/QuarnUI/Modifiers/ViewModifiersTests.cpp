/*
 * Checks several view modifiers, each test building its own components so that no state is shared
 * between them. An activation area is laid over a window's content: it takes keyboard focus, lets
 * clicks fall through to the view beneath and paints nothing. A cursor set on a view reaches its
 * children, but not a sibling or a child that set its own cursor. A conditional transform can
 * yield a variant, a gesture hook ignores desktop mouse input, and a list box's background can be
 * hidden so that its parent's paint shows through.
 */
#include "QuarnUI/Sources/Modifiers/Cursor.h"
#include "QuarnUI/Sources/Modifiers/HideScrollContentBackground.h"
#include "QuarnUI/Sources/Modifiers/IOSGesture.h"
#include "QuarnUI/Sources/Modifiers/OnlyIf.h"
#include "QuarnUI/Sources/MouseEvents/MouseEventBridge.h"
#include "QuarnUI/Sources/MouseEvents/ProToolsWindowActivationArea.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

#include "support/UITest.h"

#include <gtest/gtest.h>

namespace
{

using namespace QuarnUI;
namespace mouse = kelvane::test::mouse;

TEST(ProToolsWindowActivationArea, TakesKeyboardFocusButNeverClicks)
{
    juce::Component content;
    content.setSize(300, 200);
    juce::Component panel;
    content.addAndMakeVisible(panel);
    panel.setBounds(0, 0, 300, 200);
    int clicks = 0;
    // The bridge counts clicks on the panel, which sits under the area added next, so any click
    // the area swallowed would leave the count at zero.
    auto bridge = addMouseEventBridge(panel, {.onClick = [&](const MouseEvent&) { ++clicks; }});

    ProToolsWindowActivationArea area;
    content.addAndMakeVisible(area);
    area.setAlwaysOnTop(true);
    // The area takes its parent's bounds and follows a later resize, here from 300 x 200 to 400 x
    // 250.
    EXPECT_EQ(area.getBounds(), content.getLocalBounds()) << "laid over the whole content";
    content.setSize(400, 250);
    EXPECT_EQ(area.getBounds(), content.getLocalBounds());

    kelvane::test::TestWindow window(content);
    // Hit testing at the centre must not find the area, which is what lets the click below reach
    // the panel's bridge.
    EXPECT_NE(content.getComponentAt(150, 100), &area);
    mouse::click(content, {150, 100});
    EXPECT_EQ(clicks, 1) << "the click went through to the view below";

    EXPECT_TRUE(area.getWantsKeyboardFocus());
    area.grabKeyboardFocus();
    EXPECT_TRUE(area.hasKeyboardFocus(false));
    // Painted on its own, the area must leave every pixel with zero alpha.
    const auto image = kelvane::test::paintToImage(area);
    EXPECT_EQ(kelvane::test::countPixels(image, [](juce::Colour c) { return c.getAlpha() != 0; }), 0)
        << "draws nothing";
}

TEST(CursorModifier, CoversTheViewAndItsChildrenOnly)
{
    QuarnLookAndFeel look;
    juce::Component root, view, child, sibling, childWithItsOwn;
    root.setLookAndFeel(&look);
    root.addChildComponent(view);
    root.addChildComponent(sibling);
    view.addChildComponent(child);
    view.addChildComponent(childWithItsOwn);
    childWithItsOwn.setMouseCursor(juce::MouseCursor::IBeamCursor);

    // After this call the look-and-feel reports the hand cursor for the view and for the child
    // without a cursor of its own; the I-beam child and the sibling keep theirs.
    cursor(view, juce::MouseCursor::PointingHandCursor);
    EXPECT_EQ(look.getMouseCursorFor(view), juce::MouseCursor::PointingHandCursor);
    EXPECT_EQ(look.getMouseCursorFor(child), juce::MouseCursor::PointingHandCursor);
    EXPECT_EQ(look.getMouseCursorFor(childWithItsOwn), juce::MouseCursor::IBeamCursor);
    EXPECT_EQ(look.getMouseCursorFor(sibling), juce::MouseCursor::NormalCursor);

    // The bridge laid over a view shows the view's cursor.
    auto bridge = addMouseEventBridge(view, {});
    EXPECT_EQ(look.getMouseCursorFor(*bridge), juce::MouseCursor::PointingHandCursor);
    bridge.reset();
    root.setLookAndFeel(nullptr);
}

TEST(OnlyIfModifier, TransformsOnlyWhenTheConditionHolds)
{
    const auto doubled = [](int v) { return v * 2; };
    EXPECT_EQ(onlyIf(21, true, doubled), 42);
    EXPECT_EQ(onlyIf(21, false, doubled), 21);

    juce::Path path;
    path.addRectangle(0, 0, 10, 10);
    const auto flipped = [](juce::Path p)
    {
        p.applyTransform(juce::AffineTransform::verticalFlip(10));
        return p;
    };
    // With the condition false, the path comes back equal to the input, untouched by the flip.
    EXPECT_TRUE(onlyIf(path, false, flipped) == path) << "unchanged";

    // A transform to another type gives either branch.
    const auto described = [](int v) { return juce::String(v); };
    // When the transform returns another type, the result is a variant: index 0 holds the
    // transformed value and index 1 the original, here the string "7" against the int 7.
    const auto yes = onlyIf(7, true, described);
    const auto no = onlyIf(7, false, described);
    ASSERT_EQ(yes.index(), 0u);
    EXPECT_EQ(std::get<0>(yes), "7");
    ASSERT_EQ(no.index(), 1u);
    EXPECT_EQ(std::get<1>(no), 7);
}

TEST(IOSGestureModifier, NeverFiresOnTheDesktop)
{
    juce::Component view;
    view.setSize(100, 100);
    bool fired = false;
    // The modifier returns a reference to the very view it was given.
    auto& same = iosGesture(
        view, [&] { fired = true; }, GestureMask::all);
    EXPECT_EQ(&same, &view);
    kelvane::test::TestWindow window(view);
    // A double click, then a press, a drag and a release across the view: none of these may call
    // the gesture callback.
    mouse::click(view, {50, 50}, {}, 2);
    mouse::press(view, {10, 10});
    mouse::drag(view, {90, 90});
    mouse::release(view, {90, 90});
    EXPECT_FALSE(fired);
}

// A model with no rows, so the list paints nothing but its own background, if it has one.
class EmptyList : public juce::ListBoxModel
{
public:
    int getNumRows() override { return 0; }
    void paintListBoxItem(int, juce::Graphics&, int, int, bool) override {}
};

class RedBehind : public juce::Component
{
public:
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::red); }
};

TEST(HideScrollContentBackground, LetsWhatIsBehindTheListShow)
{
    EmptyList model;
    // Run once with the background kept and once with it hidden: only when hidden is the centre
    // pixel red and the list not opaque.
    for (const bool hidden : {false, true})
    {
        RedBehind behind;
        behind.setSize(100, 100);
        juce::ListBox list("list", &model);
        behind.addAndMakeVisible(list);
        list.setBounds(behind.getLocalBounds());
        if (hidden)
            hideScrollContentBackground(list);
        const auto image = kelvane::test::paintToImage(behind);
        EXPECT_EQ(image.getPixelAt(50, 50) == juce::Colours::red, hidden);
        EXPECT_EQ(list.isOpaque(), !hidden);
    }
}

} // namespace
