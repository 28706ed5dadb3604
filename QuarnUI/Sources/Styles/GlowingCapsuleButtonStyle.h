#pragma once

#include "QuarnUI/Sources/Styles/ButtonStyle.h"

#include <vector>

namespace QuarnUI
{

// White text on a gradient capsule glowing in its first colour at half opacity.
class GlowingCapsuleButtonStyle : public ButtonStyle
{
public:
    // Without colours: violet to mint. An empty list is a programming error.
    explicit GlowingCapsuleButtonStyle(std::optional<std::vector<Color>> colors = std::nullopt);

    ButtonLook makeBody(const ButtonConfiguration& configuration) const override;

    LinearGradient lg;
    Color glowColor;
};

} // namespace QuarnUI
