/*
 * Tests how ParameterPanel picks its view from the parameter and what each view writes to it.
 * kindFor chooses between bool, choice and float panels, and a panel rebuilds when the parameter's
 * kind changes under automation. The bool and choice views are driven by a mouse click or a menu
 * action, and RecordingParameter's recorded writes are compared as text. The last test expects a
 * bool view built with an empty colour list to end the process.
 */
#include "RecordingParameter.h"

#include "QuarnUI/Sources/Components/ParameterPanels/BoolParameterPanelView.h"
#include "QuarnUI/Sources/Components/ParameterPanels/ChoiceParameterPanelView.h"
#include "QuarnUI/Sources/Components/ParameterPanels/FloatParameterPanel.h"
#include "QuarnUI/Sources/Components/ParameterPanels/ParameterPanel.h"
#include "QuarnUI/Sources/Styles/BorderedCapsuleButtonStyle.h"
#include "QuarnUI/Sources/Styles/GlowingCapsuleButtonStyle.h"
#include "support/MessageLoop.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

#include <typeindex>

namespace QuarnUI
{
namespace
{

using kelvane::test::ScopedAnimationsOff;
using kelvane::test::TestWindow;
using test::RecordingParameter;
namespace mouse = kelvane::test::mouse;

juce::String set(double v)
{
    // Formats a value the way a write is recorded, with 4 decimals: set(0.0) is "set 0.0000".
    return "set " + juce::String(v, 4);
}

TEST(ParameterPanel, ChoosesThePanelByTheParametersKind)
{
    struct Case
    {
        const char* what;
        bool boolean;
        std::vector<juce::String> strings;
        ParameterPanel::Kind kind;
    };
    // The boolean flag wins over any value texts. Otherwise two or more value texts make a choice
    // panel, while one text alone still gives a float panel.
    const Case cases[] = {
        {"boolean", true, {}, ParameterPanel::Kind::boolean},
        {"no value texts", false, {}, ParameterPanel::Kind::floating},
        {"one value text", false, {"Only"}, ParameterPanel::Kind::floating},
        {"two value texts", false, {"Off", "On"}, ParameterPanel::Kind::choice},
        {"boolean with value texts", true, {"Off", "On"}, ParameterPanel::Kind::boolean},
    };
    for (const auto& c : cases)
    {
        auto parameter = std::make_shared<RecordingParameter>();
        parameter->boolean = c.boolean;
        parameter->valueStrings = c.strings;
        EXPECT_EQ(ParameterPanel::kindFor(*parameter), c.kind) << c.what;

        ParameterPanel panel(parameter);
        EXPECT_EQ(panel.currentKind(), c.kind) << c.what;
        EXPECT_EQ(panel.boolPanel() != nullptr, c.kind == ParameterPanel::Kind::boolean) << c.what;
        EXPECT_EQ(panel.choicePanel() != nullptr, c.kind == ParameterPanel::Kind::choice) << c.what;
        EXPECT_EQ(panel.floatPanel() != nullptr, c.kind == ParameterPanel::Kind::floating) << c.what;
        // Whatever the kind, a panel built without a width is 400 by 58.
        EXPECT_EQ(panel.getWidth(), 400);
        EXPECT_EQ(panel.getHeight(), 58);
    }
}

// The look of the panel's button: "glowing" (on), "bordered" (off) or something else.
juce::String lookOf(QuarnUI::BoolParameterPanelView& view)
{
    const auto type = view.getButton().getStyle().getType();
    // The look is told apart by the dynamic type of the button's style object.
    if (type == std::type_index(typeid(QuarnUI::GlowingCapsuleButtonStyle)))
        return "glowing";
    if (type == std::type_index(typeid(QuarnUI::BorderedCapsuleButtonStyle)))
        return "bordered";
    return "other";
}

TEST(ParameterPanel, BoolPanelTogglesInsideOneGestureAndItsLookFollows)
{
    ScopedAnimationsOff noAnimations;
    struct Case
    {
        float value;
        juce::String label;
        double written;
    };
    // Any non-zero value shows ON, so 0.5 and 1.0 are both on and a click writes 0.0; 0.0 shows
    // OFF and a click writes 1.0.
    const Case cases[] = {{0.5f, "ON", 0.0}, {1.0f, "ON", 0.0}, {0.0f, "OFF", 1.0}};
    for (const auto& c : cases)
    {
        auto parameter = std::make_shared<RecordingParameter>();
        parameter->boolean = true;
        parameter->value = c.value;
        ParameterPanel panel(parameter, std::nullopt, 300.0);
        panel.setSize(300, 58);
        TestWindow window(panel, {100, 100, 300, 58});
        auto* view = panel.boolPanel();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getButton().getButtonText(), c.label);
        EXPECT_EQ(lookOf(*view), c.label == "ON" ? "glowing" : "bordered");
        EXPECT_EQ(view->getLayout().getNameLabel().getText(), "Ambience Gain");

        auto& button = view->getButton();
        mouse::click(button, button.getLocalBounds().getCentre().toFloat());
        // A single click writes begin, the new value and end: one gesture.
        EXPECT_EQ(parameter->writes(), (juce::StringArray{"begin", set(c.written), "end"})) << c.value;

        // The label and the look change only after the queued update runs.
        kelvane::test::pumpPending();
        EXPECT_EQ(view->getButton().getButtonText(), BoolParameterPanelView::labelFor(c.written != 0.0));
        EXPECT_EQ(lookOf(*view), c.written != 0.0 ? "glowing" : "bordered");
    }
}

TEST(ParameterPanel, ChoicePanelListsTheTextsAndSetsTheChosenOneInOneGesture)
{
    auto parameter = std::make_shared<RecordingParameter>();
    parameter->valueStrings = {"Low", "Mid", "High"};
    parameter->value = 0.5f;
    ParameterPanel panel(parameter);
    auto* view = panel.choicePanel();
    ASSERT_NE(view, nullptr);
    // The label is the value text, which need not be one of the entries.
    EXPECT_EQ(view->getMenuButton().getButtonText(), "50.0");

    auto menu = view->makeMenu();
    juce::StringArray entries;
    std::function<void()> chooseMid;
    // Walks the menu's items in order, keeping the action of the Mid entry.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        entries.add(it.getItem().text);
        if (it.getItem().text == "Mid")
            chooseMid = it.getItem().action;
    }
    EXPECT_EQ(entries, juce::StringArray({"Low", "Mid", "High"}));
    ASSERT_TRUE(chooseMid);

    // Clears the calls made during construction so only the chosen entry's calls remain.
    parameter->calls.clear();
    chooseMid();
    chooseMid(); // the entry already chosen runs the whole gesture again
    // Each choice asks the parameter for the value of its text, then writes that value inside its
    // own begin and end.
    EXPECT_EQ(parameter->calls, (juce::StringArray{"begin", "getValueForText Mid", set(0.0), "end", "begin",
                                                   "getValueForText Mid", set(0.0), "end"}));
}

TEST(ParameterPanel, FollowsTheParameterIntoAnotherKind)
{
    ScopedAnimationsOff noAnimations;
    auto parameter = std::make_shared<RecordingParameter>();
    ParameterPanel panel(parameter, std::nullopt, std::nullopt, juce::String("Help"));
    ASSERT_EQ(panel.currentKind(), ParameterPanel::Kind::floating);
    EXPECT_EQ(panel.floatPanel()->getView().getProps().description, juce::String("Help"));

    // Changing the value texts alone is not enough: the panel rebuilds only after an automated
    // value change and the queued update that follows it.
    parameter->valueStrings = {"A", "B"};
    parameter->automate(0.0f);
    kelvane::test::pumpPending();
    EXPECT_EQ(panel.currentKind(), ParameterPanel::Kind::choice);

    parameter->boolean = true;
    parameter->automate(1.0f);
    kelvane::test::pumpPending();
    ASSERT_EQ(panel.currentKind(), ParameterPanel::Kind::boolean);
    EXPECT_EQ(panel.boolPanel()->getButton().getButtonText(), "ON");
    // The description given at construction survives each rebuild into a new kind.
    EXPECT_EQ(panel.boolPanel()->getProps().description, juce::String("Help"));
}

TEST(ParameterPanel, FloatPanelTakesTheColoursWidthAndDescription)
{
    auto parameter = std::make_shared<RecordingParameter>();
    ParameterPanel panel(parameter, std::vector<Color>{Color::quarnOrangeDark(), Color::quarnOrangeLight()},
                         320.0, juce::String("More"));
    auto& props = panel.floatPanel()->getView().getProps();
    EXPECT_EQ(props.width, 320.0);
    // Two colours become an evenly spaced gradient; without colours the primary dark and light
    // colours are used.
    EXPECT_EQ(props.indicatorStyle.gradient,
              Gradient::evenlySpaced({Color::quarnOrangeDark(), Color::quarnOrangeLight()}));
    EXPECT_EQ(FloatParameterPanel::indicatorStyleFor(std::nullopt).gradient,
              Gradient::evenlySpaced({Color::quarnPrimaryDark(), Color::quarnPrimaryLight()}));
    // The description also reaches the name's tooltip, after the name and a blank line.
    EXPECT_EQ(panel.floatPanel()->getView().getLayout().getNameLabel().getTooltip(), "Ambience Gain\n\nMore");
}

} // namespace
} // namespace QuarnUI

namespace QuarnUI
{
namespace
{

TEST(ParameterPanelDeathTest, BoolPanelWithAnEmptyColourListStops)
{
    // The empty pattern matches any death message, so only the process ending is checked.
    EXPECT_DEATH(
        BoolParameterPanelView(BoolParameterPanelView::Props{"Bypass", std::nullopt, std::nullopt, true, {}},
                               std::vector<Color>{}),
        "");
}

} // namespace
} // namespace QuarnUI
