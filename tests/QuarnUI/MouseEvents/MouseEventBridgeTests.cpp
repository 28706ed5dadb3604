/*
 * Drives a bridge laid over a view with simulated mouse input in a test window, and checks which
 * callbacks it calls and with what event data. The test view records each callback's name in a log
 * and the event in a vector, so a gesture reads as a space-joined string such as "down drag click
 * up". The tests cover how a release decides between a click, a command-click and a double click,
 * and that only the primary button presses. They also cover measuring from the bottom-left and
 * normalising to the view, window activation, replacing callbacks, removing the bridge from inside
 * a callback, presses cut short, and help text.
 */
#include "QuarnUI/Sources/MouseEvents/MouseEventBridge.h"

#include "support/UITest.h"

#include <gtest/gtest.h>

namespace
{

using namespace QuarnUI;
namespace mouse = kelvane::test::mouse;
using juce::ModifierKeys;
using kelvane::test::TestWindow;

// A view of 200 x 100 points whose bridge writes down every callback.
class BridgedView : public juce::Component
{
public:
    // The view is sized before the bridge is added; the bridge then fills it, as a later test
    // checks.
    BridgedView()
    {
        setSize(200, 100);
        bridge = addMouseEventBridge(*this, recording());
    }

    // Callbacks are given by position in the bridging view's fields: down, drag, double, up,
    // command, click. Each one appends its name to the log and copies the event. Tests call this
    // again through update to bring back recording.
    MouseEventBridgingView recording()
    {
        auto note = [this](const char* name)
        {
            return [this, name](const MouseEvent& e)
            {
                log.add(name);
                events.push_back(e);
            };
        };
        return {note("down"), note("drag"), note("double"), note("up"), note("command"), note("click")};
    }

    juce::String calls() const { return log.joinIntoString(" "); }

    std::unique_ptr<MouseEventBridge> bridge;
    // Every callback from recording adds one entry here and one to events, so entry i names the
    // callback that received events[i].
    juce::StringArray log;
    std::vector<MouseEvent> events;
};

struct Sequence
{
    const char* name;
    // A ModifierKeys flag mask, with clicks giving how many clicks come in a row at one point.
    int modifiers;
    int clicks;
    const char* expected;
};

TEST(MouseEventBridge, DecidesAtTheReleaseBetweenClickCommandClickAndDoubleClick)
{
    // commandModifier is named ctrl here. Command alone makes the release report command with no
    // up, while adding shift or option turns it back into a plain click. Each further click after
    // the first reports double.
    constexpr int ctrl = ModifierKeys::commandModifier, shift = ModifierKeys::shiftModifier,
                  alt = ModifierKeys::altModifier;
    const Sequence sequences[] = {
        {"single", 0, 1, "down drag click up"},
        {"double", 0, 2, "down drag click up down drag double up"},
        {"triple", 0, 3, "down drag click up down drag double up down drag double up"},
        {"command only", ctrl, 1, "down drag command"},
        {"command and shift", ctrl | shift, 1, "down drag click up"},
        {"command and option", ctrl | alt, 1, "down drag click up"},
        {"shift only", shift, 1, "down drag click up"},
        {"command double", ctrl, 2, "down drag command down drag double up"},
    };
    for (const auto& s : sequences)
    {
        BridgedView view;
        TestWindow window(view);
        // Each sequence gets a fresh view and window, so no press state carries over, and no press
        // may still be in progress once the clicks end.
        mouse::click(view, {50, 50}, ModifierKeys(s.modifiers), s.clicks);
        EXPECT_EQ(view.calls(), s.expected) << s.name;
        EXPECT_FALSE(view.bridge->isPressInProgress()) << s.name;
    }
}

TEST(MouseEventBridge, ThePressAlsoReportsADragAtItsPosition)
{
    BridgedView view;
    TestWindow window(view);
    // A press reports down and then a drag with an equal event at the press point, and the press
    // stays open until the release.
    mouse::press(view, {30, 40});
    ASSERT_EQ(view.calls(), "down drag");
    EXPECT_EQ(view.events[0], view.events[1]);
    EXPECT_TRUE(view.bridge->isPressInProgress());
    mouse::drag(view, {35, 40});
    mouse::release(view, {35, 40});
    EXPECT_EQ(view.calls(), "down drag drag click up");
}

TEST(MouseEventBridge, OnlyThePrimaryButtonPresses)
{
    constexpr int right = ModifierKeys::rightButtonModifier, middle = ModifierKeys::middleButtonModifier;
    struct Case
    {
        const char* name;
        std::function<void(BridgedView&)> gesture;
        const char* expected;
    };
    // Right and middle presses give no callbacks, whether alone, doubled, with ctrl or dragged out
    // of the view. A left click after a right one still gives the full sequence, so the right
    // press leaves no pending state behind.
    const Case cases[] = {
        {"left click",
         [](BridgedView& v) {
             mouse::click(v, {50, 50});
         },
         "down drag click up"},
        {"right click",
         [&](BridgedView& v) {
             mouse::click(v, {50, 50}, ModifierKeys(right));
         },
         ""},
        {"middle click",
         [&](BridgedView& v) {
             mouse::click(v, {50, 50}, ModifierKeys(middle));
         },
         ""},
        {"right double click",
         [&](BridgedView& v) {
             mouse::click(v, {50, 50}, ModifierKeys(right), 2);
         },
         ""},
        {"ctrl and right click",
         [&](BridgedView& v) {
             mouse::click(v, {50, 50}, ModifierKeys(right | ModifierKeys::ctrlModifier));
         },
         ""},
        {"right drag",
         [&](BridgedView& v)
         {
             mouse::press(v, {50, 50}, ModifierKeys(right));
             mouse::drag(v, {90, 50});
             mouse::drag(v, {300, 50});
             mouse::release(v, {300, 50});
         },
         ""},
        {"middle drag",
         [&](BridgedView& v)
         {
             mouse::press(v, {50, 50}, ModifierKeys(middle));
             mouse::drag(v, {20, 80});
             mouse::release(v, {20, 80});
         },
         ""},
        {"left click after a right one",
         [&](BridgedView& v)
         {
             mouse::click(v, {50, 50}, ModifierKeys(right));
             mouse::click(v, {50, 50});
         },
         "down drag click up"},
    };
    for (const auto& c : cases)
    {
        BridgedView view;
        TestWindow window(view);
        c.gesture(view);
        EXPECT_EQ(view.calls(), c.expected) << c.name;
        EXPECT_FALSE(view.bridge->isPressInProgress()) << c.name;
        // Another button's press leaves the window where it is, too.
        EXPECT_EQ(window.timesBroughtToFront(), juce::String(c.expected).isEmpty() ? 0 : 1) << c.name;
    }
}

struct Location
{
    // Worked example for a 200 x 100 view: inView flips y against the height (y becomes 100 - y),
    // and normalized divides by 200 and 100.
    juce::Point<float> position; // framework coordinates in the view
    juce::Point<double> inView, normalized;
};

TEST(MouseEventBridge, MeasuresFromTheBottomLeftAndNormalisesToTheView)
{
    // For (50, 150), inView y is 100 - 150 = -50 and normalized is (50 / 200, -50 / 100) = (0.25,
    // -0.5); points outside the view are not clamped.
    const Location locations[] = {
        {{0, 0}, {0, 100}, {0, 1}},         // top-left
        {{200, 0}, {200, 100}, {1, 1}},     // top-right
        {{0, 100}, {0, 0}, {0, 0}},         // bottom-left
        {{200, 100}, {200, 0}, {1, 0}},     // bottom-right
        {{300, 50}, {300, 50}, {1.5, 0.5}}, // beyond the right edge
        {{50, 150}, {50, -50}, {0.25, -0.5}},
    };
    for (const auto& l : locations)
    {
        BridgedView view;
        TestWindow window(view);
        // The press gives down and drag, and the drag to the location makes the third event, which
        // is the one checked.
        mouse::press(view, {100, 50});
        mouse::drag(view, l.position);
        ASSERT_EQ(view.events.size(), 3u);
        const auto& e = view.events.back();
        EXPECT_EQ(e.locationInView, l.inView) << l.position.toString();
        EXPECT_EQ(e.normalizedLocationInView, l.normalized) << l.position.toString();
        mouse::release(view, l.position);
    }
}

TEST(MouseEventBridge, GivesFramesAndWindowLocations)
{
    juce::Component content;
    content.setSize(400, 300);
    BridgedView view;
    content.addAndMakeVisible(view);
    view.setTopLeftPosition(50, 20);
    TestWindow window(content, {70, 80, 400, 300});

    // The view sits at (50, 20) in 300-high content. Its point (10, 10) is at (60, 30) from the
    // window's top, which is 300 - 30 = 270 from the bottom, and at 100 - 10 = 90 from the view's
    // bottom.
    mouse::click(view, {10, 10});
    const auto& e = view.events.front();
    EXPECT_EQ(e.locationInWindow, (juce::Point<double>(60, 270)));
    EXPECT_EQ(e.locationInView, (juce::Point<double>(10, 90)));
    EXPECT_EQ(e.frameOfView, (juce::Rectangle<double>(0, 0, 200, 100))) << "the bridge fills its view";
    EXPECT_EQ(e.frameOfWindow, (juce::Rectangle<double>(70, 80, 400, 300)));

    // Outside any window the window's frame is all zero.
    BridgedView loose;
    // Converting a point for a bridge whose view has no window: (20, 25) normalises to (20 / 200,
    // (100 - 25) / 100) = (0.1, 0.75).
    const auto unwindowed = MouseEventBridge::convertToMouseEvent(*loose.bridge, {20, 25});
    EXPECT_EQ(unwindowed.frameOfWindow, juce::Rectangle<double>());
    EXPECT_EQ(unwindowed.normalizedLocationInView, (juce::Point<double>(0.1, 0.75)));
}

TEST(MouseEventBridge, CoversItsViewAboveLaterChildrenAndFollowsItsSize)
{
    // A child added after the bridge still lies beneath it, and the bridge grows with the view to
    // 320 x 180.
    BridgedView view;
    juce::Component laterChild;
    view.addAndMakeVisible(laterChild);
    laterChild.setBounds(0, 0, 200, 100);
    view.setSize(320, 180);
    view.setVisible(true);
    EXPECT_EQ(view.bridge->getBounds(), juce::Rectangle<int>(0, 0, 320, 180));
    EXPECT_EQ(view.getComponentAt(10, 10), view.bridge.get());
}

// The bridge still receives clicks when the view it covers ignores mouse clicks itself.
TEST(MouseEventBridge, TakesClicksOverAViewThatTakesNone)
{
    juce::Component content, figure;
    content.setSize(100, 100);
    content.addAndMakeVisible(figure);
    figure.setBounds(10, 10, 50, 50);
    figure.setInterceptsMouseClicks(false, false);
    int clicks = 0;
    auto bridge = addMouseEventBridge(figure, {.onClick = [&](const MouseEvent&) { ++clicks; }});
    TestWindow window(content);
    mouse::click(figure, {25, 25});
    EXPECT_EQ(clicks, 1);
}

TEST(MouseEventBridge, APressBringsTheWindowToTheFront)
{
    BridgedView view;
    TestWindow window(view);
    ASSERT_FALSE(window.windowHasFocus());
    view.bridge->setListener(nullptr);
    mouse::click(view, {10, 10}); // without a listener: still activates
    EXPECT_TRUE(window.windowHasFocus());
    EXPECT_EQ(window.timesBroughtToFront(), 1);
    EXPECT_EQ(view.calls(), "");

    // With the focus lost and the recording callbacks restored, the click that activates the
    // window is also delivered in full and counts as a second bring-to-front.
    window.loseWindowFocus();
    view.bridge->update(view.recording());
    mouse::click(view, {10, 10}); // the click that activates also reaches the view
    EXPECT_EQ(window.timesBroughtToFront(), 2);
    EXPECT_EQ(view.calls(), "down drag click up");
}

TEST(MouseEventBridge, TheLatestCallbacksAreTheOnesCalled)
{
    BridgedView view;
    TestWindow window(view);
    int newClicks = 0;
    // update replaces every callback, so the recording ones no longer run once the new set is in
    // place.
    view.bridge->update({.onClick = [&](const MouseEvent&) { ++newClicks; }});
    mouse::click(view, {10, 10});
    EXPECT_EQ(newClicks, 1);
    EXPECT_EQ(view.calls(), "");
}

TEST(MouseEventBridge, ACallbackMayRemoveTheBridge)
{
    BridgedView view;
    TestWindow window(view);
    // The down callback destroys the bridge. The drag that a press otherwise sends next must then
    // not arrive, so the log stays empty.
    view.bridge->update({.onMouseDown = [&](const MouseEvent&) { view.bridge.reset(); },
                         .onMouseDragged = [&](const MouseEvent&) { view.log.add("drag"); }});
    mouse::click(view, {10, 10});
    EXPECT_EQ(view.bridge, nullptr);
    EXPECT_EQ(view.calls(), "");
}

TEST(MouseEventBridge, APressThatLosesItsReleaseEndsWithMouseUp)
{
    struct Case
    {
        const char* name;
        std::function<void(BridgedView&, juce::Component& content)> interrupt;
    };
    const Case cases[] = {
        {"view hidden", [](BridgedView& v, juce::Component&) { v.setVisible(false); }},
        {"window content hidden", [](BridgedView&, juce::Component& c) { c.setVisible(false); }},
        {"view taken out of the window",
         [](BridgedView& v, juce::Component& c) { c.removeChildComponent(&v); }},
    };
    for (const auto& c : cases)
    {
        juce::Component content;
        content.setSize(300, 200);
        BridgedView view;
        content.addAndMakeVisible(view);
        TestWindow window(content);

        // After a press and one drag, each interruption must end the press with up at (40, 30),
        // the last drag point, which is (40, 70) when measured from the bottom.
        mouse::press(view, {20, 20});
        mouse::drag(view, {40, 30});
        c.interrupt(view, content);
        EXPECT_EQ(view.calls(), "down drag drag up") << c.name;
        EXPECT_FALSE(view.bridge->isPressInProgress()) << c.name;
        EXPECT_EQ(view.events.back().locationInView, (juce::Point<double>(40, 70)))
            << "where the press was last";

        // The release that arrives after all adds nothing.
        mouse::release(content, {40, 30});
        EXPECT_EQ(view.calls(), "down drag drag up") << c.name;
    }
}

// A component with settable help text; the figure inside the view has none, so its bridge must
// look upward for one.
struct HelpArea : juce::Component, juce::SettableTooltipClient
{
};

TEST(MouseEventBridge, ShowsTheHelpTextOfItsViewOrOfTheNearestAreaAboveThatHasOne)
{
    struct Case
    {
        const char* name;
        const char* areaHelp;
        const char* viewHelp;
        const char* expected;
    };
    const Case cases[] = {
        {"view with help text", "", "Drag to pan", "Drag to pan"},
        {"view's own wins over the area's", "Settings", "Drag to pan", "Drag to pan"},
        {"view without help text", "Settings", "", "Settings"},
        {"no help text anywhere", "", "", ""},
    };
    // The view's own text wins, and otherwise the nearest enclosing area's text is shown. Bridges
    // over the view and over the figure inside it must both report the same.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::Component content;
        HelpArea area, view;
        juce::Component figure; // no tooltip client at all
        content.setSize(200, 200);
        content.addAndMakeVisible(area);
        area.setBounds(0, 0, 200, 200);
        area.setTooltip(c.areaHelp);
        area.addAndMakeVisible(view);
        view.setBounds(10, 10, 100, 100);
        view.setTooltip(c.viewHelp);
        view.addAndMakeVisible(figure);
        figure.setBounds(0, 0, 50, 50);
        auto bridge = addMouseEventBridge(view, {});
        auto figureBridge = addMouseEventBridge(figure, {});
        TestWindow window(content);

        EXPECT_EQ(kelvane::test::tooltipAt(view, {80, 80}), juce::String(c.expected));
        EXPECT_EQ(kelvane::test::tooltipAt(figure, {25, 25}), juce::String(c.expected));
    }
}

TEST(MouseEventBridge, FollowsChangesOfTheHelpText)
{
    // Help text changed after the bridge was added must show at the very next query.
    HelpArea view;
    view.setSize(100, 100);
    auto bridge = addMouseEventBridge(view, {});
    TestWindow window(view);
    view.setTooltip("Before");
    EXPECT_EQ(kelvane::test::tooltipAt(view, {50, 50}), "Before");
    view.setTooltip("After");
    EXPECT_EQ(kelvane::test::tooltipAt(view, {50, 50}), "After");
}

} // namespace
