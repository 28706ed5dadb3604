#pragma once

#include "QuarnUI/Sources/Components/ParameterPanels/ParameterPanelLayout.h"
#include "QuarnUI/Sources/Styles/AnyButtonStyle.h"
#include "QuarnUI/Sources/Styles/StyledButton.h"
#include "QuarnUI/Sources/Theme/Color.h"

#include <functional>
#include <optional>
#include <vector>

namespace QuarnUI
{

// An on/off parameter as a panel: one button, "ON" in a glowing capsule while on,
// "OFF" in a bordered one while off.
class BoolParameterPanelView : public juce::Component
{
public:
    struct Props
    {
        juce::String name;
        std::optional<juce::String> description;
        std::optional<double> width;
        bool value = false;
        std::function<void()> onClick;
    };

    // The glowing look takes its colours from `colors` (violet to mint without a
    // list); an empty list is a programming error.
    BoolParameterPanelView(Props props, std::optional<std::vector<Color>> colors = std::nullopt);
    ~BoolParameterPanelView() override;

    void setProps(Props newProps);
    const Props& getProps() const noexcept { return props; }

    static juce::String labelFor(bool value) { return value ? "ON" : "OFF"; }

    StyledButton& getButton() noexcept { return button; }
    ParameterPanelLayout& getLayout() noexcept { return layout; }
    const AnyButtonStyle& getGlowingButtonStyle() const noexcept { return glowingButtonStyle; }
    const AnyButtonStyle& getBorderedButtonStyle() const noexcept { return borderedButtonStyle; }

    void resized() override;

private:
    void update();

    Props props;
    AnyButtonStyle glowingButtonStyle;
    AnyButtonStyle borderedButtonStyle;
    juce::Component valueView;
    juce::Component background;
    juce::Component content;
    StyledButton button;
    ParameterPanelLayout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BoolParameterPanelView)
};

} // namespace QuarnUI
