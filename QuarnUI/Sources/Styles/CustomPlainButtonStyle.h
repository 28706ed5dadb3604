#pragma once

#include "QuarnUI/Sources/Styles/ButtonStyle.h"

namespace QuarnUI
{

// Bold light-grey text without a fill (the platform's grey while disabled).
class CustomPlainButtonStyle : public ButtonStyle
{
public:
    ButtonLook makeBody(const ButtonConfiguration& configuration) const override;
};

} // namespace QuarnUI
