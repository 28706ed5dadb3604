/*
 * Makes a button that has only bold text, light grey while enabled and grey while disabled, with
 * no fill, border or shadow.
 */
#include "QuarnUI/Sources/Styles/CustomPlainButtonStyle.h"

#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

namespace QuarnUI
{

ButtonLook CustomPlainButtonStyle::makeBody(const ButtonConfiguration& configuration) const
{
    auto look = baseLook(configuration, QuarnLookAndFeel::bodyFont(QuarnLookAndFeel::Weight::bold));
    look.textColor = configuration.isEnabled ? Color::lightGray() : Color::gray();
    // Without a fill, clicks still land anywhere in the padded frame.
    look.hitArea = ButtonShape::rectangle;
    return look;
}

} // namespace QuarnUI
