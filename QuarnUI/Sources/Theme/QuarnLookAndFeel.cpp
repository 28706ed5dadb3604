#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

namespace QuarnUI
{

namespace
{

juce::LookAndFeel_V4::ColourScheme paletteScheme()
{
    using Ui = juce::LookAndFeel_V4::ColourScheme::UIColour;
    auto scheme = juce::LookAndFeel_V4::getDarkColourScheme();
    scheme.setUIColour(Ui::windowBackground, Color::background());
    scheme.setUIColour(Ui::widgetBackground, Color::panelBackground());
    scheme.setUIColour(Ui::menuBackground, Color::panelBackground());
    scheme.setUIColour(Ui::outline, Color::darkGray());
    scheme.setUIColour(Ui::defaultText, Color::lightGray());
    scheme.setUIColour(Ui::defaultFill, Color::quarnPrimaryDark());
    scheme.setUIColour(Ui::highlightedText, Color::white());
    scheme.setUIColour(Ui::highlightedFill, Color::quarnPrimaryDark().opacityMultiplied(0.6));
    scheme.setUIColour(Ui::menuText, Color::lightGray());
    return scheme;
}

} // namespace

QuarnLookAndFeel::QuarnLookAndFeel(QuarnTheme t, ColorScheme s) : theme(std::move(t)), scheme(s)
{
    setColourScheme(paletteScheme());
    setDefaultSansSerifTypefaceName(typefaceName);
    setColour(juce::TooltipWindow::backgroundColourId, Color::panelBackground());
    setColour(juce::TooltipWindow::textColourId, Color::lightGray());
    setColour(juce::TooltipWindow::outlineColourId, Color::darkGray());
}

const QuarnLookAndFeel* QuarnLookAndFeel::of(const juce::Component& component)
{
    return dynamic_cast<const QuarnLookAndFeel*>(&component.getLookAndFeel());
}

ColorScheme QuarnLookAndFeel::colorSchemeOf(const juce::Component& component)
{
    if (auto* ours = of(component))
        return ours->getColorScheme();
    return ColorScheme::light;
}

juce::String QuarnLookAndFeel::styleName(Weight weight)
{
    switch (weight)
    {
    case Weight::light:
        return "Light";
    case Weight::semibold:
        return "Semibold";
    case Weight::bold:
        return "Bold";
    case Weight::regular:
        break;
    }
    return "Regular";
}

juce::Font QuarnLookAndFeel::font(float points, Weight weight)
{
    return juce::Font(typefaceName, styleName(weight), points * lineHeightPerPoint);
}

juce::MouseCursor QuarnLookAndFeel::getMouseCursorFor(juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (c->getMouseCursor() != juce::MouseCursor::NormalCursor)
            return c->getMouseCursor();
    return juce::MouseCursor::NormalCursor;
}

} // namespace QuarnUI
