/*
 * Draws a single text either on one line with drawText or, when wrapping, through a TextLayout
 * built at the current width. Each update resizes the component to the unwrapped size and
 * repaints. The theme's foreground is read at paint time, so a line without its own colour follows
 * its theme.
 */
#include "QuarnUI/Sources/Components/TextLine.h"

#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"
#include "QuarnUI/Sources/Theme/QuarnTheme.h"

#include <algorithm>
#include <cmath>

namespace QuarnUI
{

TextLine::TextLine(Props newProps)
{
    // Ignores clicks on itself and its children, so presses reach whatever lies beneath.
    setInterceptsMouseClicks(false, false);
    update(std::move(newProps));
}

void TextLine::update(Props newProps)
{
    props = std::move(newProps);
    const auto size = getIdealSize();
    setSize(size.x, size.y);
    repaint();
}

juce::Font TextLine::getFont() const
{
    return QuarnLookAndFeel::font(props.fontSize, props.weight);
}

juce::Point<int> TextLine::getIdealSize() const
{
    const auto font = getFont();
    return {(int)std::ceil(font.getStringWidthFloat(props.text)), (int)std::ceil(font.getHeight())};
}

int TextLine::getHeightForWidth(int width) const
{
    if (!props.wraps)
        return getIdealSize().y;
    // Only the layout's height is used, so the colour passed here has no effect.
    return (int)std::ceil(layoutAt((float)width, juce::Colours::white).getHeight());
}

juce::TextLayout TextLine::layoutAt(float width, juce::Colour colour) const
{
    juce::AttributedString text;
    text.append(props.text, getFont(), colour);
    text.setWordWrap(juce::AttributedString::byWord);
    juce::TextLayout layout;
    // At least 1 wide, so a component of zero width still gets a layout.
    layout.createLayout(text, std::max(1.0f, width));
    return layout;
}

void TextLine::paint(juce::Graphics& g)
{
    const auto colour = props.colour.value_or(juce::Colour(quarnTheme(*this).foreground));
    if (props.wraps)
    {
        layoutAt((float)getWidth(), colour).draw(g, getLocalBounds().toFloat());
        return;
    }
    g.setColour(colour);
    g.setFont(getFont());
    g.drawText(props.text, getLocalBounds(), juce::Justification::centredLeft, false);
}

} // namespace QuarnUI
