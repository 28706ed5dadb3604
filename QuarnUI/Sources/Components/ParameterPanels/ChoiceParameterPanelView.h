#pragma once

#include "QuarnUI/Sources/Components/ParameterPanels/ParameterPanelLayout.h"
#include "QuarnUI/Sources/Styles/AnyButtonStyle.h"
#include "QuarnUI/Sources/Styles/StyledMenu.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

#include <functional>
#include <optional>
#include <vector>

namespace QuarnUI
{

// A parameter with a list of value texts as a panel: a menu button labelled with the
// current value text whose pop-up lists the texts; choosing one reports it.
class ChoiceParameterPanelView : public juce::Component
{
public:
    struct Props
    {
        juce::String name;
        std::optional<juce::String> description;
        std::optional<double> width;
        std::vector<juce::String> values;
        juce::String selected;
        std::function<void(const juce::String&)> onClick;
    };

    explicit ChoiceParameterPanelView(Props props);
    ~ChoiceParameterPanelView() override;

    void setProps(Props newProps);
    const Props& getProps() const noexcept { return props; }

    // The pop-up: one entry per value text, in order, each reporting its text.
    juce::PopupMenu makeMenu();

    StyledMenu& getMenuButton() noexcept;
    ParameterPanelLayout& getLayout() noexcept { return layout; }

    // Made with every choice panel, as the other panels' looks are; the menu's own
    // look is its menu style.
    const AnyButtonStyle& getRoundedStyle() const noexcept { return rounded; }
    const AnyButtonStyle& getPlainStyle() const noexcept { return plain; }

    void resized() override;

private:
    class MenuButton;
    void update();
    void showMenu();

    Props props;
    AnyButtonStyle rounded;
    AnyButtonStyle plain;
    QuarnLookAndFeel darkLookAndFeel;
    juce::Component valueView;
    juce::Component background;
    juce::Component content;
    std::unique_ptr<MenuButton> menuButton;
    ParameterPanelLayout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChoiceParameterPanelView)
};

} // namespace QuarnUI
