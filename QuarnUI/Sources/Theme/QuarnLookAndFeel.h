#pragma once

#include "QuarnUI/Sources/Theme/ColorScheme.h"
#include "QuarnUI/Sources/Theme/QuarnTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QuarnUI
{

// Our look-and-feel: installed at the root of a window, it carries the theme,
// the colour scheme and the typeface down the component tree (the framework
// hands a component its nearest ancestor's look-and-feel). A subtree that
// installs another one with a different theme sees that theme instead.
class QuarnLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // The one typeface family of the interface, in four weights; scripts/setup
    // installs it, so text renders alike on every machine.
    static constexpr const char* typefaceName = "Open Sans";
    // The body text size, in points. It lets the longest parameter name and
    // its widest value share a 200-point panel's title line.
    static constexpr float bodyPointSize = 12.0f;
    // The family's line height (ascender plus descender) per point of type
    // size: the framework sizes a font by its line height, the interface by
    // its em, as the platforms do.
    static constexpr float lineHeightPerPoint = 2789.0f / 2048.0f;

    enum class Weight
    {
        light,
        regular,
        semibold,
        bold
    };
    // The family's name for the style of a weight.
    static juce::String styleName(Weight weight);

    explicit QuarnLookAndFeel(QuarnTheme theme = QuarnTheme::defaultValue(),
                              ColorScheme scheme = ColorScheme::light);

    const QuarnTheme& getTheme() const noexcept { return theme; }
    void setTheme(const QuarnTheme& newTheme) { theme = newTheme; }

    ColorScheme getColorScheme() const noexcept { return scheme; }
    void setColorScheme(ColorScheme newScheme) { scheme = newScheme; }

    // Our look-and-feel in effect for a component, if any.
    static const QuarnLookAndFeel* of(const juce::Component& component);
    // The colour scheme in effect for a component (light without ours).
    static ColorScheme colorSchemeOf(const juce::Component& component);

    // Our typeface at a size in points and a weight.
    static juce::Font font(float points, Weight weight = Weight::regular);
    // The body text style.
    static juce::Font bodyFont(Weight weight = Weight::regular) { return font(bodyPointSize, weight); }

    // A component without a cursor of its own shows the nearest one set on
    // its parents, so a cursor given to a view covers the whole view.
    juce::MouseCursor getMouseCursorFor(juce::Component& component) override;

    // Help texts in the body font, left-aligned, in lines of at most 400 points.
    static juce::TextLayout tooltipLayout(const juce::String& text, juce::Colour colour);
    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPosition,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;

private:
    QuarnTheme theme;
    ColorScheme scheme;
};

} // namespace QuarnUI
