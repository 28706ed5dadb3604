#pragma once

#include "QuarnUI/Sources/Styles/ButtonStyle.h"

namespace QuarnUI
{

// Text and a 2-point capsule outline in one colour, another while disabled.
class BorderedCapsuleButtonStyle : public ButtonStyle
{
public:
    BorderedCapsuleButtonStyle(Color color, Color disabledColor);

    ButtonLook makeBody(const ButtonConfiguration& configuration) const override;

    Color color;
    Color disabledColor;
};

} // namespace QuarnUI
