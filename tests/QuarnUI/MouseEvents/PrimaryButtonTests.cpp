#include "QuarnUI/Sources/Components/PlatformButton.h"
#include "QuarnUI/Sources/Components/StaticLink.h"
#include "QuarnUI/Sources/Styles/CustomPlainButtonStyle.h"
#include "QuarnUI/Sources/Styles/StyledButton.h"
#include "QuarnUI/Sources/View/CollapsibleContainer.h"
#include "QuarnUI/Sources/View/XYPadView.h"
#include "UI_Shared/Sources/View/HeaderIconButton.h"
#include "support/MessageLoop.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

using namespace QuarnUI;
using juce::ModifierKeys;
using kelvane::test::TestWindow;
namespace mouse = kelvane::test::mouse;

// One control of each kind, in a window, with a count of what it did.
struct Control
{
    std::unique_ptr<juce::Component> component;
    juce::Point<float> pressAt;
    int acted = 0;
};

struct Kind
{
    const char* name;
    std::function<void(Control&)> make;
};

std::vector<Kind> kinds()
{
    return {
        {"styled button",
         [](Control& c)
         {
             auto button = std::make_unique<StyledButton>("OK", AnyButtonStyle(CustomPlainButtonStyle()));
             button->setBounds(button->getIdealSize());
             button->onClick = [&c] { ++c.acted; };
             c.pressAt = button->getLocalBounds().getCentre().toFloat();
             c.component = std::move(button);
         }},
        {"platform button",
         [](Control& c)
         {
             auto button = std::make_unique<PlatformButton>(PlatformButton::Props{
                 "Close", PlatformButton::Look::plain, std::nullopt, [&c] { ++c.acted; }});
             c.pressAt = button->getLocalBounds().getCentre().toFloat();
             c.component = std::move(button);
         }},
        {"link",
         [](Control& c)
         {
             auto link = std::make_unique<StaticLink>("Manual", "https://example.com/manual",
                                                      [&c](const juce::URL&) { ++c.acted; });
             link->setSize(120, 20);
             c.pressAt = {20.0f, 10.0f};
             c.component = std::move(link);
         }},
        {"chevron",
         [](Control& c)
         {
             auto toggle = std::make_unique<CollapsibleContainer::Toggle>([&c] { ++c.acted; });
             c.pressAt = toggle->getLocalBounds().getCentre().toFloat();
             c.component = std::move(toggle);
         }},
        {"XY pad",
         [](Control& c)
         {
             XYPadView::Props props;
             props.onPressStart = [&c] { ++c.acted; };
             auto pad = std::make_unique<XYPadView>(props);
             pad->setSize(200, 200);
             c.pressAt = pad->getKnobBounds().getCentre().toFloat();
             c.component = std::move(pad);
         }},
        {"header icon",
         [](Control& c)
         {
             juce::Path symbol;
             symbol.addEllipse(2, 2, 16, 16);
             auto button = std::make_unique<UI_Shared::HeaderIconButton>("gear", "Settings", symbol);
             button->setSize(30, 30);
             button->onClick = [&c] { ++c.acted; };
             c.pressAt = {15.0f, 15.0f};
             c.component = std::move(button);
         }},
    };
}

// A right or middle press leaves every control alone, so the host may take it;
// the primary button works them as before.
TEST(PrimaryButton, EveryKindOfControlActsOnThePrimaryButtonOnly)
{
    struct Gesture
    {
        const char* name;
        int button;
        bool acts;
    };
    const Gesture gestures[] = {
        {"left", ModifierKeys::leftButtonModifier, true},
        {"right", ModifierKeys::rightButtonModifier, false},
        {"middle", ModifierKeys::middleButtonModifier, false},
    };
    for (const auto& kind : kinds())
        for (const auto& gesture : gestures)
        {
            SCOPED_TRACE(juce::String(kind.name) + ", " + gesture.name + " button");
            Control control;
            kind.make(control);
            ASSERT_NE(control.component, nullptr);
            TestWindow window(*control.component);

            mouse::press(*control.component, control.pressAt, ModifierKeys(gesture.button));
            if (auto* button = dynamic_cast<juce::Button*>(control.component.get()))
                EXPECT_EQ(button->isDown(), gesture.acts) << "pressed look";
            else if (auto* platform = dynamic_cast<PlatformButton*>(control.component.get()))
                EXPECT_EQ(platform->isPressed(), gesture.acts) << "pressed look";
            mouse::release(*control.component, control.pressAt);
            kelvane::test::pumpPending();
            EXPECT_EQ(control.acted, gesture.acts ? 1 : 0);
        }
}

} // namespace
