/*
 * Makes a circular button for a single character: a fixed 20-point label padded to a frame, with a
 * fill, border, text colour and glow picked from the enabled state and from filled.
 */
#include "QuarnUI/Sources/Styles/CharButtonStyle.h"

#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

namespace QuarnUI
{

CharButtonStyle::CharButtonStyle(Color primary, Color secondary, Color disabled, bool isFilled)
    : primaryColor(primary), secondaryColor(secondary), disabledColor(disabled), filled(isFilled)
{
}

ButtonLook CharButtonStyle::makeBody(const ButtonConfiguration& configuration) const
{
    // The 20 by 20 label pads to a 50 by 34 frame, and the circle shape reduces it to a 34-point
    // circle centred in it.
    auto look = baseLook(configuration, QuarnLookAndFeel::bodyFont(QuarnLookAndFeel::Weight::bold),
                         juce::Point<double>(labelSize, labelSize));
    const auto enabled = configuration.isEnabled;
    // A disabled or unfilled button gets a transparent fill.
    look.fill = (enabled && filled) ? primaryColor : Color::clear();
    look.textColor = !enabled ? disabledColor : filled ? Color::background() : secondaryColor;
    look.hitArea = ButtonShape::circle;
    look.clip = ButtonShape::circle;
    // The ring is drawn in the disabled colour while disabled, in the primary colour when filled,
    // and in the secondary colour otherwise.
    look.border = ButtonBorder{!enabled ? disabledColor : filled ? primaryColor : secondaryColor, 2.0};
    // The glow follows `filled` alone, also while disabled.
    look.shadow = filled ? Shadow{primaryColor, 10.0, {0.0, 0.0}} : Shadow{Color::clear(), 0.0, {0.0, 0.0}};
    return look;
}

} // namespace QuarnUI
