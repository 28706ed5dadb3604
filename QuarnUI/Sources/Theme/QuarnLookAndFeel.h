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
    // The one typeface of the interface; scripts/setup installs it, so text
    // renders alike on every machine.
    static constexpr const char* typefaceName = "DejaVu Sans";
    // The body text size, in points.
    static constexpr float bodyPointSize = 13.0f;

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

    // Our typeface at a size in points.
    static juce::Font font(float points, bool bold = false);
    // The body text style.
    static juce::Font bodyFont(bool bold = false) { return font(bodyPointSize, bold); }

    // A component without a cursor of its own shows the nearest one set on
    // its parents, so a cursor given to a view covers the whole view.
    juce::MouseCursor getMouseCursorFor(juce::Component& component) override;

private:
    QuarnTheme theme;
    ColorScheme scheme;
};

} // namespace QuarnUI
