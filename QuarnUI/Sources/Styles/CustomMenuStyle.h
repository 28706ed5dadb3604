#pragma once

#include "QuarnUI/Sources/Theme/Color.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QuarnUI
{

// What a menu style is given: the title of the current choice and whether the
// menu is enabled.
struct MenuConfiguration
{
    juce::String label;
    bool isEnabled = true;
};

// A menu's finished look, in points, top-left at (0, 0): the borderless menu
// (title and a small chevron) padded by 6 points, under a rounded outline.
struct MenuLook
{
    juce::Rectangle<double> frame;
    juce::Rectangle<double> titleFrame;
    juce::Rectangle<double> chevronFrame;
    juce::BorderSize<double> insets;
    Color textColor;
    juce::Font font{12.0f};
    Color outlineColor;
    double outlineWidth = 1.0;
    double cornerRadius = 4.0;

    void paint(juce::Graphics& g, const juce::String& label, juce::Point<float> origin = {}) const;
};

// Pop-up menus in the interface: borderless, outlined by a 1-point rounded
// rectangle of radius 4 in `color`.
class CustomMenuStyle
{
public:
    explicit CustomMenuStyle(Color color);

    MenuLook makeBody(const MenuConfiguration& configuration) const;

    Color color;

    static constexpr double padding = 6.0;
    static constexpr double chevronWidth = 7.0;
    static constexpr double chevronGap = 5.0;
};

} // namespace QuarnUI
