#pragma once

#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/Gradient.h"
#include "QuarnUI/Sources/Theme/ViewEffect.h"

#include <optional>
#include <variant>

namespace QuarnUI
{

// What a style is given to draw a button: the label, whether the button is
// pressed, and whether its place in the tree is enabled. proposedWidth is
// the width the layout offers the whole button (absent: its ideal width).
struct ButtonConfiguration
{
    juce::String label;
    bool isPressed = false;
    bool isEnabled = true;
    std::optional<double> proposedWidth;
};

enum class ButtonShape
{
    rectangle,
    capsule,
    circle,
    roundedRectangle
};

using ButtonFill = std::variant<Color, LinearGradient>;

struct ButtonBorder
{
    Color color;
    double lineWidth = 0.0;
    bool operator==(const ButtonBorder&) const = default;
};

// A button's finished look, in points, with the button's top-left at (0, 0):
// the label in its frame, padded by the insets, then fill, text colour, font,
// hit area, clip, border and shadow, all scaled about the centre.
struct ButtonLook
{
    juce::Rectangle<double> labelFrame;
    juce::Rectangle<double> frame; // the padded button
    juce::BorderSize<double> insets;
    std::optional<ButtonFill> fill;
    Color textColor;
    juce::Font font{12.0f};
    ButtonShape hitArea = ButtonShape::rectangle;
    std::optional<ButtonShape> clip;
    double cornerRadius = 0.0; // of a rounded-rectangle shape
    std::optional<ButtonBorder> border;
    std::optional<Shadow> shadow;
    double scale = 1.0;

    // A shape of this look laid over a rectangle.
    juce::Path shapePath(ButtonShape shape, juce::Rectangle<float> area) const;

    // How far the look paints beyond its frame (border and shadow), in points.
    int margin() const;

    // Whether a point (relative to the frame's top-left) hits the button.
    bool hits(juce::Point<float> point) const;

    // Paints the look with its frame's top-left at the given origin.
    void paint(juce::Graphics& g, const juce::String& label, juce::Point<float> origin) const;
};

} // namespace QuarnUI
