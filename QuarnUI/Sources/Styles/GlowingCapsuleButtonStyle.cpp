/*
 * Makes a capsule button filled with a gradient that runs from leading to trailing across the
 * given colours or a default pair. It glows in the first colour at half opacity. The constructor
 * builds the gradient and picks the glow once, and makeBody reuses both for every look.
 */
#include "QuarnUI/Sources/Styles/GlowingCapsuleButtonStyle.h"

#include "Platform/Precondition.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

namespace QuarnUI
{

namespace
{

std::vector<Color> colorsOrDefault(std::optional<std::vector<Color>> colors)
{
    // Without a list the default pair of colours is used; an empty list given by the caller
    // reaches the precondition below.
    auto list = colors.value_or(std::vector<Color>{Color::quarnPrimaryDark(), Color::quarnPrimaryLight()});
    KELVANE_PRECONDITION(!list.empty(), "a glowing capsule needs at least one colour");
    return list;
}

} // namespace

GlowingCapsuleButtonStyle::GlowingCapsuleButtonStyle(std::optional<std::vector<Color>> colors)
{
    const auto list = colorsOrDefault(std::move(colors));
    // The colours are spaced evenly, so three colours stop at 0, 0.5 and 1.
    lg = LinearGradient{Gradient::evenlySpaced(list), UnitPoint::leading(), UnitPoint::trailing()};
    glowColor = list.front();
}

ButtonLook GlowingCapsuleButtonStyle::makeBody(const ButtonConfiguration& configuration) const
{
    auto look = baseLook(configuration, QuarnLookAndFeel::bodyFont(QuarnLookAndFeel::Weight::bold));
    look.fill = lg;
    look.textColor = Color::white();
    // Only the drawing is clipped to the capsule; the hit area stays the default rectangle, so
    // clicks on the corners still count.
    look.clip = ButtonShape::capsule;
    // Half the first colour's opacity, with a 10-point blur centred under the button.
    look.shadow = Shadow{glowColor.opacityMultiplied(0.5), 10.0, {0.0, 0.0}};
    return look;
}

} // namespace QuarnUI
