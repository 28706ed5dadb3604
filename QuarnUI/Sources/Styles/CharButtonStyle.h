#pragma once

#include "QuarnUI/Sources/Styles/ButtonStyle.h"

namespace QuarnUI
{

// A round button for a one-character label: a 34-point circle, filled and
// glowing in the primary colour when `filled`, outlined otherwise.
class CharButtonStyle : public ButtonStyle
{
public:
    CharButtonStyle(Color primaryColor, Color secondaryColor, Color disabledColor, bool filled);

    ButtonLook makeBody(const ButtonConfiguration& configuration) const override;

    static constexpr double labelSize = 20.0;

    Color primaryColor;
    Color secondaryColor;
    Color disabledColor;
    bool filled;
};

} // namespace QuarnUI
