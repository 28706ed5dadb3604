/*
 * Makes a rounded-rectangle button filled with the given gradient and glowing at full strength in
 * glowColor. An optional maxWidth lets the button's width follow the width the layout offers.
 */
#include "QuarnUI/Sources/Styles/GlowingRoundedButtonStyle.h"

#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

namespace QuarnUI
{

GlowingRoundedButtonStyle::GlowingRoundedButtonStyle(LinearGradient linearGradient, Color glow, double radius,
                                                     std::optional<double> maximumWidth)
    : lg(std::move(linearGradient)), glowColor(glow), cornerRadius(radius), maxWidth(maximumWidth)
{
}

ButtonLook GlowingRoundedButtonStyle::makeBody(const ButtonConfiguration& configuration) const
{
    // Passing maxWidth makes baseLook fit the label frame to the proposed width, clamped between
    // 75 points and maxWidth.
    auto look = baseLook(configuration, QuarnLookAndFeel::bodyFont(QuarnLookAndFeel::Weight::bold),
                         std::nullopt, maxWidth);
    look.fill = lg;
    look.textColor = Color::white();
    // The fill and the label are clipped to the rounded shape, while hits still use the
    // rectangular frame.
    look.clip = ButtonShape::roundedRectangle;
    look.cornerRadius = cornerRadius;
    look.shadow = Shadow{glowColor, 10.0, {0.0, 0.0}};
    return look;
}

} // namespace QuarnUI
