/*
 * Drives a FloatParameterPanel in a test window with simulated mouse presses, drags and key
 * presses, then checks the calls the panel made on a RecordingParameter. PanelFixture builds a
 * panel over a fresh parameter, pumps pending messages, then clears the recorded calls, so each
 * test sees only the calls its own actions cause. Expected lists use set, which writes a value to
 * four decimals. The parameter starts at 0.25, shown as the text 25.0. The tests also check that
 * the text field exists only while typing and which presses and clicks close it.
 */
#include "RecordingParameter.h"

#include "QuarnUI/Sources/Components/ParameterPanels/FloatParameterPanel.h"
#include "support/MessageLoop.h"
#include "support/UITest.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace QuarnUI
{
namespace
{

using kelvane::test::desktopPollsThePointer;
using kelvane::test::ScopedAnimationsOff;
using kelvane::test::TestWindow;
using kelvane::test::textEditorsIn;
using test::RecordingParameter;
namespace mouse = kelvane::test::mouse;

// A float panel over a recording parameter, in a window, driven by the mouse.
struct PanelFixture
{
    // Members are destroyed in reverse order, so this is destroyed last and stays in force while
    // the window and panel go.
    ScopedAnimationsOff noAnimations;
    std::shared_ptr<RecordingParameter> parameter = std::make_shared<RecordingParameter>();
    std::unique_ptr<FloatParameterPanel> panel;
    // Declared after the panel, so the window that shows the panel is destroyed before the panel.
    std::unique_ptr<TestWindow> window;

    explicit PanelFixture(std::optional<juce::String> description = std::nullopt)
    {
        panel = std::make_unique<FloatParameterPanel>(parameter, std::nullopt, std::nullopt, description);
        panel->setSize(400, 58);
        window = std::make_unique<TestWindow>(*panel, juce::Rectangle<int>(100, 100, 400, 58));
        kelvane::test::pumpPending();
        // Calls made while the panel was built and shown are cleared, so expected lists hold only
        // the test's own actions.
        parameter->calls.clear();
    }

    FloatParameterPanelView& view() { return panel->getView(); }
    SliderBase& slider() { return view().getSlider().getSliderBase(); }

    // A point on the slider's track at a share of its length, in the slider's coordinates.
    juce::Point<float> onTrack(double share)
    {
        // The region is in slider coordinates; a share of 0.25 gives the point a quarter of the
        // way along, at mid-height.
        const auto r = slider().regionBounds();
        return {static_cast<float>(r.getX() + share * r.getWidth()), static_cast<float>(r.getCentreY())};
    }
    double trackLength() { return slider().regionBounds().getWidth(); }

    void clickValueText()
    {
        auto& text = view().getValueText();
        mouse::click(text, text.getLocalBounds().getCentre().toFloat());
    }

    void type(const juce::String& text)
    {
        auto* field = view().getTextField();
        ASSERT_NE(field, nullptr);
        // Selecting everything first makes the typed text replace the shown value rather than add
        // to it.
        field->selectAll();
        field->insertTextAtCaret(text);
    }

    void pressReturn() { press(juce::KeyPress::returnKey); }
    void pressEscape() { press(juce::KeyPress::escapeKey); }

    void press(int key) { press(juce::KeyPress(key)); }
    void press(const juce::KeyPress& key)
    {
        auto* field = view().getTextField();
        ASSERT_NE(field, nullptr);
        // Keys go straight to the field's keyPressed, so focus plays no part.
        field->keyPressed(key);
    }
};

juce::String set(double v)
{
    // For example, set(0.25) gives "set 0.2500".
    return "set " + juce::String(v, 4);
}

TEST(FloatParameterPanel, UserActionsBecomeTheseParameterCalls)
{
    struct Case
    {
        const char* action;
        std::function<void(PanelFixture&)> run;
        std::function<juce::StringArray(PanelFixture&)> expected;
    };
    const std::vector<Case> cases = {
        {"press on the triangle, drag, release",
         [](PanelFixture& f)
         {
             // The triangle sits at 0.25 for the starting value. Dragging by a tenth of the track
             // gives 0.25 + 0.1 = 0.35.
             const auto start = f.onTrack(0.25);
             mouse::press(f.slider(), start);
             mouse::drag(f.slider(), start.translated(static_cast<float>(0.1 * f.trackLength()), 0.0f));
             mouse::release(f.slider(), start.translated(static_cast<float>(0.1 * f.trackLength()), 0.0f));
         },
         [](PanelFixture&) {
             return juce::StringArray{"begin", set(0.25), set(0.35), "end"};
         }},
        {"press on the track away from the triangle, release",
         [](PanelFixture& f)
         {
             mouse::press(f.slider(), f.onTrack(0.75));
             mouse::release(f.slider(), f.onTrack(0.75));
         },
         [](PanelFixture&) {
             // A press away from the triangle jumps to 0.75, and the release sets it again, all
             // inside one gesture.
             return juce::StringArray{"begin", set(0.75), set(0.75), "end"};
         }},
        {"double click on the track",
         [](PanelFixture& f) { mouse::click(f.slider(), f.onTrack(0.75), {}, 2); },
         [](PanelFixture&)
         {
             // Each click of the double click makes its own gesture, and the second also resets to
             // the default before it ends.
             return juce::StringArray{"begin",   set(0.75), set(0.75),    "end", "begin",
                                      set(0.75), set(0.75), "setDefault", "end"};
         }},
        {"typed entry",
         [](PanelFixture& f)
         {
             f.clickValueText();
             f.type("40");
             // Typed 40 arrives as a single set of 0.4, with no begin or end around it.
             f.pressReturn();
         },
         [](PanelFixture&) { return juce::StringArray{set(0.4)}; }},
        {"typed entry, Tab",
         [](PanelFixture& f)
         {
             f.clickValueText();
             f.type("40");
             f.press(juce::KeyPress::tabKey);
         },
         [](PanelFixture&) { return juce::StringArray{set(0.4)}; }},
        {"typed entry, Shift+Tab",
         [](PanelFixture& f)
         {
             f.clickValueText();
             f.type("40");
             f.press(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
         },
         [](PanelFixture&) { return juce::StringArray{set(0.4)}; }},
        {"typed text with no number at its start",
         [](PanelFixture& f)
         {
             f.clickValueText();
             f.type("abc");
             // Text with no leading number writes nothing at all.
             f.pressReturn();
         },
         [](PanelFixture&) { return juce::StringArray{}; }},
        {"ctrl-click on the track closes its gesture",
         [](PanelFixture& f) { mouse::click(f.slider(), f.onTrack(0.75), juce::ModifierKeys::ctrlModifier); },
         [](PanelFixture&) {
             return juce::StringArray{"begin", set(0.75), set(0.75), "end"};
         }},
        {"ctrl-click on the triangle closes its gesture",
         [](PanelFixture& f) { mouse::click(f.slider(), f.onTrack(0.25), juce::ModifierKeys::ctrlModifier); },
         [](PanelFixture&) {
             // On the triangle, a ctrl-click sets the value once, unlike the two sets on the
             // track.
             return juce::StringArray{"begin", set(0.25), "end"};
         }},
        {"Escape while typing drops the typing",
         [](PanelFixture& f)
         {
             f.clickValueText();
             f.type("40");
             f.pressEscape();
         },
         [](PanelFixture&) { return juce::StringArray{}; }},
        {"press on the slider while typing drops the typing",
         [](PanelFixture& f)
         {
             f.clickValueText();
             f.type("90");
             // The press drops the typed 90 without writing it, then acts as an ordinary track
             // press.
             mouse::press(f.slider(), f.onTrack(0.75));
             mouse::release(f.slider(), f.onTrack(0.75));
         },
         [](PanelFixture&) {
             return juce::StringArray{"begin", set(0.75), set(0.75), "end"};
         }},
        {"host automation during a drag",
         [](PanelFixture& f)
         {
             const auto start = f.onTrack(0.25);
             mouse::press(f.slider(), start);
             f.parameter->automate(0.9f);
             kelvane::test::pumpPending();
             // The panel shows the automated value until the next drag step.
             EXPECT_NEAR(f.view().getProps().indicatorValue, 0.9, 1e-6);
             // The drag continues from the pressed 0.25, giving 0.25 + 0.2 = 0.45; the automated
             // 0.9 is ignored.
             mouse::drag(f.slider(), start.translated(static_cast<float>(0.2 * f.trackLength()), 0.0f));
             mouse::release(f.slider(), start.translated(static_cast<float>(0.2 * f.trackLength()), 0.0f));
         },
         [](PanelFixture&) {
             return juce::StringArray{"begin", set(0.25), set(0.45), "end"};
         }},
    };

    for (const auto& c : cases)
    {
        // Each case gets a fresh fixture, so it starts at 0.25 with nothing recorded.
        PanelFixture f;
        c.run(f);
        kelvane::test::pumpPending();
        EXPECT_EQ(f.parameter->writes(), c.expected(f))
            << c.action << ": " << f.parameter->writes().joinIntoString(", ").toStdString();
        // Every action, including typed entries, must leave the panel in display mode.
        EXPECT_FALSE(f.view().isTextEditMode()) << c.action;
    }
}

TEST(FloatParameterPanel, TypedTextIsReadByTheParameterAndSetWithoutAGesture)
{
    PanelFixture f;
    f.clickValueText();
    ASSERT_TRUE(f.view().isTextEditMode());
    EXPECT_EQ(f.view().getTextField()->getText(), "25.0");
    f.type("-3 dB");
    f.pressReturn();
    // The typed text goes through the parameter's getValueForText. The value it yields is written
    // directly, with no gesture around it.
    EXPECT_EQ(f.parameter->calls, (juce::StringArray{"getValueForText -3 dB", set(-0.03)}));
    EXPECT_FALSE(f.view().isTextEditMode());
}

TEST(FloatParameterPanel, EscapeClosesTheFieldAndTheValueStays)
{
    PanelFixture f;
    f.clickValueText();
    f.type("60");
    f.pressEscape();
    EXPECT_FALSE(f.view().isTextEditMode());
    EXPECT_TRUE(f.view().getValueText().isVisible());
    // The displayed text keeps the value from before typing.
    EXPECT_EQ(f.view().tmpValue(), "25.0");
    kelvane::test::pumpPending();
    // The typed text is never even read.
    EXPECT_TRUE(f.parameter->writes().isEmpty());
    EXPECT_FALSE(f.parameter->calls.joinIntoString(",").contains("getValueForText"));
}

TEST(FloatParameterPanel, TypingSurvivesParameterChangesAndIsDroppedByABackgroundClick)
{
    PanelFixture f;
    f.clickValueText();
    f.type("60");
    f.parameter->automate(0.5f);
    kelvane::test::pumpPending();
    ASSERT_TRUE(f.view().isTextEditMode());
    EXPECT_EQ(f.view().getTextField()->getText(), "60");
    // The field keeps the typed text, but its empty-field hint follows the automated 0.5, shown as
    // 50.0.
    EXPECT_EQ(f.view().getTextField()->getTextToShowWhenEmpty(), "50.0");

    auto& background = f.view().getBackground();
    mouse::click(background, {3.0f, 3.0f});
    EXPECT_FALSE(f.view().isTextEditMode());
    EXPECT_TRUE(f.parameter->writes().isEmpty());
    // After the click, the display shows the parameter's current value rather than the typed text.
    EXPECT_EQ(f.view().tmpValue(), "50.0");
}

TEST(FloatParameterPanel, TheTypingFieldExistsOnlyWhileTyping)
{
    struct Case
    {
        const char* close;
        std::function<void(PanelFixture&)> run;
    };
    const Case cases[] = {
        {"Return", [](PanelFixture& f) { f.pressReturn(); }},
        {"Escape", [](PanelFixture& f) { f.pressEscape(); }},
        {"a click on the background",
         [](PanelFixture& f) {
             mouse::click(f.view().getBackground(), {3.0f, 3.0f});
         }},
        {"a press on the slider",
         [](PanelFixture& f)
         {
             mouse::press(f.slider(), f.onTrack(0.75));
             mouse::release(f.slider(), f.onTrack(0.75));
         }},
    };
    for (const auto& c : cases)
    {
        PanelFixture f;
        // Before typing there is no editor in the window and no pointer polling.
        EXPECT_EQ(textEditorsIn(*f.window), 0) << c.close;
        EXPECT_EQ(f.view().getTextField(), nullptr) << c.close;
        EXPECT_FALSE(desktopPollsThePointer()) << c.close;

        f.clickValueText();
        ASSERT_TRUE(f.view().isTextEditMode()) << c.close;
        EXPECT_EQ(textEditorsIn(*f.window), 1) << c.close;
        EXPECT_TRUE(f.view().getTextField()->isVisible()) << c.close;

        c.run(f);
        EXPECT_FALSE(f.view().isTextEditMode()) << c.close;
        EXPECT_EQ(textEditorsIn(*f.window), 0) << c.close;
        EXPECT_EQ(f.view().getTextField(), nullptr) << c.close;
        // Polling is checked only after pending messages run, so it must have stopped once they
        // are handled.
        kelvane::test::pumpPending();
        EXPECT_FALSE(desktopPollsThePointer()) << c.close;

        // And it opens again, fresh.
        f.clickValueText();
        ASSERT_NE(f.view().getTextField(), nullptr) << c.close;
        // A reopened field shows the current value text, not the text typed before.
        EXPECT_EQ(f.view().getTextField()->getText(), f.view().getProps().textValue) << c.close;
    }
}

TEST(FloatParameterPanel, TypingEndsOnAClickAnywhereOffTheFieldAndTheSlider)
{
    struct Place
    {
        const char* name;
        std::function<juce::Point<float>(PanelFixture&)> inView;
    };
    const Place places[] = {
        {"the background's corner", [](PanelFixture&) { return juce::Point<float>(3.0f, 3.0f); }},
        {"the name",
         [](PanelFixture& f)
         {
             auto& name = f.view().getLayout().getNameLabel();
             return f.view().getLocalPoint(&name, name.getLocalBounds().getCentre()).toFloat();
         }},
        {"the value bar",
         [](PanelFixture& f) { return f.view().getValueBar().getBounds().getCentre().toFloat(); }},
        {"the strip before the slider's left end",
         [](PanelFixture& f)
         {
             const auto slider = f.view().getSlider().getBounds();
             // The point is 3 pixels inside the slider's bounds, in the view's coordinates, which
             // is the system the click below uses.
             return juce::Point<float>(static_cast<float>(slider.getX() + 3), slider.getCentreY());
         }},
        {"the strip after the slider's right end",
         [](PanelFixture& f)
         {
             const auto slider = f.view().getSlider().getBounds();
             return juce::Point<float>(static_cast<float>(slider.getRight() - 3), slider.getCentreY());
         }},
    };
    for (const auto& place : places)
    {
        PanelFixture f;
        f.clickValueText();
        f.type("60");
        ASSERT_TRUE(f.view().isTextEditMode()) << place.name;
        mouse::click(f.view(), place.inView(f));
        EXPECT_FALSE(f.view().isTextEditMode()) << place.name;
        EXPECT_TRUE(f.parameter->writes().isEmpty())
            << place.name << ": " << f.parameter->writes().joinIntoString(", ").toStdString();
    }
}

TEST(FloatParameterPanel, OnlyThePrimaryButtonDragsResetsOrOpensTheField)
{
    for (const auto button :
         {juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::middleButtonModifier})
    {
        // Each case below runs once with the right button and once with the middle button.
        const juce::ModifierKeys other(button);
        struct Case
        {
            const char* action;
            std::function<void(PanelFixture&)> run;
        };
        const Case cases[] = {
            {"drag on the triangle",
             [&](PanelFixture& f)
             {
                 const auto start = f.onTrack(0.25);
                 mouse::press(f.slider(), start, other);
                 mouse::drag(f.slider(), start.translated(40.0f, 0.0f));
                 mouse::release(f.slider(), start.translated(40.0f, 0.0f));
             }},
            {"press on the track",
             [&](PanelFixture& f) { mouse::click(f.slider(), f.onTrack(0.75), other); }},
            {"double click on the track",
             [&](PanelFixture& f) { mouse::click(f.slider(), f.onTrack(0.75), other, 2); }},
            {"click on the value text",
             [&](PanelFixture& f)
             {
                 auto& text = f.view().getValueText();
                 mouse::click(text, text.getLocalBounds().getCentre().toFloat(), other);
             }},
        };
        for (const auto& c : cases)
        {
            PanelFixture f;
            c.run(f);
            kelvane::test::pumpPending();
            // No parameter calls at all are allowed, not merely no writes.
            EXPECT_TRUE(f.parameter->calls.isEmpty())
                << c.action << " with button " << button << ": "
                << f.parameter->calls.joinIntoString(", ").toStdString();
            EXPECT_FALSE(f.view().isTextEditMode()) << c.action;
        }

        // The field stays open under another button's click off it, too.
        PanelFixture f;
        f.clickValueText();
        mouse::click(f.view(), {3.0f, 3.0f}, other);
        // With a non-primary button, even a click off the field leaves it open.
        EXPECT_TRUE(f.view().isTextEditMode());
    }
}

TEST(FloatParameterPanel, CtrlClickOnTheValueTextStaysInDisplayMode)
{
    PanelFixture f;
    auto& text = f.view().getValueText();
    mouse::click(text, text.getLocalBounds().getCentre().toFloat(), juce::ModifierKeys::ctrlModifier);
    EXPECT_FALSE(f.view().isTextEditMode());
    // A double click enters edit mode on its first click.
    mouse::click(text, text.getLocalBounds().getCentre().toFloat(), {}, 2);
    kelvane::test::pumpPending();
    EXPECT_TRUE(f.view().isTextEditMode());
}

TEST(FloatParameterPanel, PanelLeavingInTheMiddleOfADragEndsTheGesture)
{
    PanelFixture f;
    mouse::press(f.slider(), f.onTrack(0.25));
    // The window and then the panel are destroyed while the mouse is still down. The panel must
    // close the gesture it opened.
    f.window.reset();
    f.panel.reset();
    EXPECT_EQ(f.parameter->writes(), (juce::StringArray{"begin", set(0.25), "end"}));
}

TEST(FloatParameterPanel, BarAndTriangleShowTheNormalisedValue)
{
    PanelFixture f;
    const auto& slider = f.slider();
    const double w = slider.regionBounds().getWidth();
    const auto barBounds = f.view().getValueBar().getBounds();
    // The slider's region and the bar share their width and left edge.
    EXPECT_EQ(barBounds.getWidth(), juce::roundToInt(w));
    EXPECT_EQ(f.view().getLocalArea(&slider, slider.regionBounds().toNearestInt()).getX(), barBounds.getX());
    // The starting value 0.25 fills a quarter of the width.
    EXPECT_NEAR(f.view().displayedBarFillWidth(), 0.25 * w, 1e-9);
    EXPECT_NEAR(slider.targetHandleCentre().x - slider.regionBounds().getX(), 0.25 * w, 1e-9);

    // Past the end: the bar is full, the triangle follows what the parameter reports.
    f.parameter->automate(1.2f);
    kelvane::test::pumpPending();
    // A value of 1.2 clamps the fill at the full width.
    EXPECT_NEAR(f.view().displayedBarFillWidth(), w, 1e-9);
}

TEST(FloatParameterPanel, TheHelpTextShowsOverTheTriangleTheTrackAndTheBar)
{
    PanelFixture f("Wet level");
    const auto expected =
        FloatParameterPanelView::sliderHelpText(f.parameter->name(), juce::String("Wet level"));
    // The help text must end with the shared help lines, whatever the name and description.
    ASSERT_TRUE(expected.endsWith(FloatParameterPanelView::helpLines));

    auto& bar = f.view().getValueBar();
    const struct
    {
        const char* where;
        juce::Component& component;
        juce::Point<int> position;
    } places[] = {
        {"triangle", f.slider(), f.slider().targetHandleCentre().toInt()},
        {"track", f.slider(), f.onTrack(0.75).toInt()},
        {"bar", bar, bar.getLocalBounds().getCentre()},
    };
    // The tooltip must match at each place: on the triangle, on the track away from it, and on the
    // value bar.
    for (const auto& place : places)
        EXPECT_EQ(kelvane::test::tooltipAt(place.component, place.position), expected) << place.where;
}

} // namespace
} // namespace QuarnUI
