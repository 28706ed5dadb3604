/*
 * Defines the interface's look-and-feel. It builds the colour scheme from the palette, sets the
 * typeface and tooltip colours, and draws tooltips with a balanced text layout. Static helpers
 * find our look-and-feel on a component through a dynamic cast and fall back to defaults when it
 * is absent. Tooltips are measured and drawn with the same layout, so the measured box fits the
 * drawn text.
 */
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

#include <cmath>

namespace QuarnUI
{

namespace
{

// The longest line a tooltip may have, in the layout's units.
constexpr float tooltipMaxWidth = 400.0f;
constexpr int tooltipInsetX = 7;
constexpr int tooltipInsetY = 4;

juce::LookAndFeel_V4::ColourScheme paletteScheme()
{
    using Ui = juce::LookAndFeel_V4::ColourScheme::UIColour;
    // The scheme starts from the dark one, so any colour not set below keeps its dark default.
    auto scheme = juce::LookAndFeel_V4::getDarkColourScheme();
    scheme.setUIColour(Ui::windowBackground, Color::background());
    scheme.setUIColour(Ui::widgetBackground, Color::panelBackground());
    scheme.setUIColour(Ui::menuBackground, Color::panelBackground());
    scheme.setUIColour(Ui::outline, Color::darkGray());
    scheme.setUIColour(Ui::defaultText, Color::lightGray());
    scheme.setUIColour(Ui::defaultFill, Color::quarnPrimaryDark());
    scheme.setUIColour(Ui::highlightedText, Color::white());
    // Selection uses the primary colour at 60% of its opacity, so the content under it still
    // shows.
    scheme.setUIColour(Ui::highlightedFill, Color::quarnPrimaryDark().opacityMultiplied(0.6));
    scheme.setUIColour(Ui::menuText, Color::lightGray());
    return scheme;
}

} // namespace

QuarnLookAndFeel::QuarnLookAndFeel(QuarnTheme t, ColorScheme s) : theme(std::move(t)), scheme(s)
{
    // The scheme is set before the tooltip colours, so the tooltip colours set next are not
    // replaced by it.
    setColourScheme(paletteScheme());
    setDefaultSansSerifTypefaceName(typefaceName);
    setColour(juce::TooltipWindow::backgroundColourId, Color::panelBackground());
    setColour(juce::TooltipWindow::textColourId, Color::lightGray());
    setColour(juce::TooltipWindow::outlineColourId, Color::darkGray());
}

const QuarnLookAndFeel* QuarnLookAndFeel::of(const juce::Component& component)
{
    // Gives null when the component's look-and-feel is some other class.
    return dynamic_cast<const QuarnLookAndFeel*>(&component.getLookAndFeel());
}

ColorScheme QuarnLookAndFeel::colorSchemeOf(const juce::Component& component)
{
    if (auto* ours = of(component))
        return ours->getColorScheme();
    // Components without our look-and-feel are treated as light.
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
        // Regular and any value outside the enum both fall through to "Regular".
        break;
    }
    return "Regular";
}

juce::Font QuarnLookAndFeel::font(float points, Weight weight)
{
    // The size is turned into a line height: 12 points gives 12 × 2789 / 2048 ≈ 16.34.
    return juce::Font(typefaceName, styleName(weight), points * lineHeightPerPoint);
}

juce::TextLayout QuarnLookAndFeel::tooltipLayout(const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification(juce::Justification::topLeft);
    s.append(text, bodyFont(), colour);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths(s, tooltipMaxWidth);
    return layout;
}

juce::Rectangle<int> QuarnLookAndFeel::getTooltipBounds(const juce::String& tipText,
                                                        juce::Point<int> screenPosition,
                                                        juce::Rectangle<int> parentArea)
{
    // Only the size matters here, so any text colour does.
    const auto layout = tooltipLayout(tipText, juce::Colours::black);
    // Sizes round up and then add the insets on both sides. A layout 100.3 wide gives 101 + 14 =
    // 115.
    const auto w = juce::roundToInt(std::ceil(layout.getWidth())) + 2 * tooltipInsetX;
    const auto h = juce::roundToInt(std::ceil(layout.getHeight())) + 2 * tooltipInsetY;
    // Beside the pointer, on the side with more room.
    const auto x =
        screenPosition.x > parentArea.getCentreX() ? screenPosition.x - (w + 12) : screenPosition.x + 24;
    const auto y =
        screenPosition.y > parentArea.getCentreY() ? screenPosition.y - (h + 6) : screenPosition.y + 6;
    // A tooltip that would stick out of the parent area is moved back inside it.
    return juce::Rectangle<int>(x, y, w, h).constrainedWithin(parentArea);
}

void QuarnLookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto bounds = juce::Rectangle<int>(width, height).toFloat();
    constexpr float cornerSize = 5.0f;
    g.setColour(findColour(juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle(bounds, cornerSize);
    g.setColour(findColour(juce::TooltipWindow::outlineColourId));
    // Moving the path in by half a unit keeps the one-unit outline inside the filled shape.
    g.drawRoundedRectangle(bounds.reduced(0.5f), cornerSize, 1.0f);
    tooltipLayout(text, findColour(juce::TooltipWindow::textColourId))
        .draw(g, bounds.reduced(static_cast<float>(tooltipInsetX), static_cast<float>(tooltipInsetY)));
}

juce::MouseCursor QuarnLookAndFeel::getMouseCursorFor(juce::Component& component)
{
    // Walks from the component up through its ancestors. The first cursor that is not the normal
    // arrow wins, so a child's own cursor overrides its parents'.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (c->getMouseCursor() != juce::MouseCursor::NormalCursor)
            return c->getMouseCursor();
    return juce::MouseCursor::NormalCursor;
}

} // namespace QuarnUI
