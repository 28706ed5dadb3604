/*
 * A button component that asks its style for a look on every paint and hit test and lays that look
 * centred in its bounds. currentLook works out the border and shadow margin from a first look,
 * then offers the rest of the width to a second look built with the current pressed state.
 * getIdealSize gives the style's natural frame plus that margin on every side.
 */
#include "QuarnUI/Sources/Styles/StyledButton.h"

namespace QuarnUI
{

StyledButton::StyledButton(const juce::String& label, AnyButtonStyle s)
    : PrimaryButtonOnly<juce::Button>(label), style(std::move(s))
{
    // The button fires when the mouse is released, not when it is pressed.
    setTriggeredOnMouseDown(false);
}

void StyledButton::setStyle(AnyButtonStyle newStyle)
{
    style = std::move(newStyle);
    repaint();
}

ButtonConfiguration StyledButton::configuration(bool pressed, std::optional<double> proposedWidth) const
{
    // The fields follow ButtonConfiguration's order: label, pressed, enabled, proposed width.
    return {getButtonText(), pressed, isEnabled(), proposedWidth};
}

ButtonLook StyledButton::currentLook() const
{
    // The margin does not depend on the width, so a first look gives it.
    const auto margin = style.makeBody(configuration(false, std::nullopt)).margin();
    // A component 200 wide with a margin of 6 offers 188 points to the look.
    return style.makeBody(configuration(isDown(), static_cast<double>(getWidth() - 2 * margin)));
}

juce::Rectangle<int> StyledButton::getIdealSize() const
{
    const auto look = style.makeBody(configuration(false, std::nullopt));
    // The frame is grown by the margin on every side, so the border and the glow fit, and the
    // result is placed at (0, 0).
    return look.frame.getSmallestIntegerContainer().expanded(look.margin()).withZeroOrigin();
}

juce::Point<float> StyledButton::buttonOrigin() const
{
    const auto look = currentLook();
    const auto bounds = getLocalBounds().toFloat();
    // Centres the current frame in the bounds, so the margin is split evenly on both sides.
    return {bounds.getCentreX() - static_cast<float>(look.frame.getWidth()) / 2.0f,
            bounds.getCentreY() - static_cast<float>(look.frame.getHeight()) / 2.0f};
}

bool StyledButton::hitTest(int x, int y)
{
    const auto origin = buttonOrigin();
    // The point is made relative to the frame's top-left before the look's shape tests it.
    return currentLook().hits(juce::Point<float>(static_cast<float>(x), static_cast<float>(y)) - origin);
}

// The highlight and down flags passed in are ignored; the pressed state comes from isDown() inside
// currentLook.
void StyledButton::paintButton(juce::Graphics& g, bool, bool)
{
    currentLook().paint(g, getButtonText(), buttonOrigin());
}

} // namespace QuarnUI
