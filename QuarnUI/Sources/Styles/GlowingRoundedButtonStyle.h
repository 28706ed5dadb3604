#pragma once

#include "QuarnUI/Sources/Styles/ButtonStyle.h"

namespace QuarnUI
{

// White text on a gradient rounded rectangle glowing in glowColor. With a
// maxWidth the button takes the width offered up to it (infinity: all of it).
class GlowingRoundedButtonStyle : public ButtonStyle
{
public:
    GlowingRoundedButtonStyle(LinearGradient linearGradient, Color glowColor, double cornerRadius,
                              std::optional<double> maxWidth = std::nullopt);

    ButtonLook makeBody(const ButtonConfiguration& configuration) const override;

    LinearGradient lg;
    Color glowColor;
    double cornerRadius;
    std::optional<double> maxWidth;
};

} // namespace QuarnUI
