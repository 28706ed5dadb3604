/*
 * Sizes and draws a text button in the plain or bordered look. The ButtonPressHandler runs the
 * props' action once per press and repaints when the pressed state changes; paint reads isPressed
 * to darken the fill or dim the label. update replaces the props and resizes the button to
 * idealSize, so its size always follows its current label and look.
 */
#include "QuarnUI/Sources/Components/PlatformButton.h"

#include "QuarnUI/Sources/Modifiers/Cursor.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"
#include "QuarnUI/Sources/Theme/QuarnTheme.h"

#include <cmath>

namespace QuarnUI
{

namespace
{
// The regular push button: 22 points high, label inset by 10 points.
constexpr float borderedHeight = 22.0f;
// Applied on each side of the label, so a bordered button is 20 points wider than its text.
constexpr float borderedInset = 10.0f;
constexpr float borderedCornerRadius = 5.0f;
} // namespace

PlatformButton::PlatformButton(Props newProps)
    : press(
          *this,
          [this]
          {
              // The action is copied before it runs, so an action that calls update and replaces
              // the props does not destroy the function while it is running.
              if (auto action = props.action)
                  action();
          },
          ButtonPressHandler::Clicks::every, [this] { repaint(); })
{
    QuarnUI::cursor(*this, juce::MouseCursor::PointingHandCursor);
    update(std::move(newProps));
}

PlatformButton::~PlatformButton() = default;

void PlatformButton::update(Props newProps)
{
    props = std::move(newProps);
    // Example: a label 50 points wide gives a 70 x 22 bordered button; plain, the text width and
    // font height rounded up.
    const auto size = idealSize(props.label, props.look);
    setSize(size.x, size.y);
    repaint();
}

juce::Point<int> PlatformButton::idealSize(const juce::String& label, Look look)
{
    const auto font = QuarnLookAndFeel::bodyFont();
    const float textWidth = font.getStringWidthFloat(label);
    if (look == Look::plain)
        return {(int)std::ceil(textWidth), (int)std::ceil(font.getHeight())};
    return {(int)std::ceil(textWidth + 2.0f * borderedInset), (int)borderedHeight};
}

void PlatformButton::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const juce::Colour foreground = quarnTheme(*this).foreground;
    auto labelColour = props.labelColour.value_or(foreground);
    // A disabled button keeps its colour at 35 percent of its alpha.
    if (!isEnabled())
        labelColour = labelColour.withMultipliedAlpha(0.35f);

    if (props.look == Look::bordered)
    {
        // A bordered button shows its press by a stronger fill; a plain one, below, dims its label
        // instead.
        g.setColour(foreground.withAlpha(isPressed() ? 0.32f : 0.18f));
        g.fillRoundedRectangle(bounds, borderedCornerRadius);
        g.setColour(foreground.withAlpha(0.08f));
        // Reducing by 0.25 puts the outer edge of the half-point stroke exactly on the bounds, so
        // it is not clipped.
        g.drawRoundedRectangle(bounds.reduced(0.25f), borderedCornerRadius, 0.5f);
    }
    else if (isPressed())
    {
        labelColour = labelColour.withMultipliedAlpha(0.6f);
    }

    g.setColour(labelColour);
    g.setFont(QuarnLookAndFeel::bodyFont());
    g.drawText(props.label, bounds, juce::Justification::centred, false);
}

} // namespace QuarnUI
