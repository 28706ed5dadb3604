/*
 * Supplies the default theme, built once in a function-local static, and looks up the theme
 * carried by a component's look-and-feel, falling back to that default.
 */
#include "QuarnUI/Sources/Theme/QuarnTheme.h"

#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

namespace QuarnUI
{

const QuarnTheme& QuarnTheme::defaultValue()
{
    static const QuarnTheme theme{Color::white(), Color::background(), Color::quarnPrimaryDark(),
                                  Color::quarnPrimaryLight()};
    return theme;
}

const QuarnTheme& quarnTheme(const juce::Component& component)
{
    // Components without our look-and-feel get the shared default theme.
    if (auto* ours = QuarnLookAndFeel::of(component))
        return ours->getTheme();
    return QuarnTheme::defaultValue();
}

} // namespace QuarnUI
