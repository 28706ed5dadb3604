#pragma once

#include "QuarnUI/Sources/MouseEvents/PrimaryButton.h"
#include "QuarnUI/Sources/Styles/AnyButtonStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QuarnUI
{

// A push button drawn by a button style. The component is larger than the
// button it shows by the look's margin on every side (room for glow and
// border); only the look's hit area takes clicks. Size it with
// getIdealSize(), or give it a width for a style that stretches.
class StyledButton : public PrimaryButtonOnly<juce::Button>
{
public:
    StyledButton(const juce::String& label, AnyButtonStyle style);

    void setStyle(AnyButtonStyle newStyle);
    const AnyButtonStyle& getStyle() const noexcept { return style; }

    // The look for the current label, press and enabled state, and width.
    ButtonLook currentLook() const;
    // The component's size for the style's ideal look (margin included).
    juce::Rectangle<int> getIdealSize() const;
    // Where the button's frame lies in the component.
    juce::Point<float> buttonOrigin() const;

    bool hitTest(int x, int y) override;
    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;

private:
    ButtonConfiguration configuration(bool pressed, std::optional<double> proposedWidth) const;

    AnyButtonStyle style;
};

} // namespace QuarnUI
