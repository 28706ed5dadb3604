/*
 * Outlines a capsule-shaped button in one colour while enabled and in another while disabled, on
 * top of the shared base look.
 */
#include "QuarnUI/Sources/Styles/BorderedCapsuleButtonStyle.h"

#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

namespace QuarnUI
{

BorderedCapsuleButtonStyle::BorderedCapsuleButtonStyle(Color c, Color disabled)
    : color(c), disabledColor(disabled)
{
}

ButtonLook BorderedCapsuleButtonStyle::makeBody(const ButtonConfiguration& configuration) const
{
    auto look = baseLook(configuration, QuarnLookAndFeel::bodyFont(QuarnLookAndFeel::Weight::bold));
    look.textColor = configuration.isEnabled ? color : disabledColor;
    look.hitArea = ButtonShape::capsule;
    // The border reuses the text colour, so the outline and the label switch colour together. Half
    // of its 2-point width, 1 point, falls outside the frame, and margin() reports that point.
    look.border = ButtonBorder{look.textColor, 2.0};
    return look;
}

} // namespace QuarnUI
