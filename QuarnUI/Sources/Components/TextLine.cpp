#include "QuarnUI/Sources/Components/TextLine.h"

#include <cmath>

namespace QuarnUI
{

TextLine::TextLine(Props newProps)
{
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
    return juce::Font(props.fontSize, props.bold ? juce::Font::bold : juce::Font::plain);
}

juce::Point<int> TextLine::getIdealSize() const
{
    const auto font = getFont();
    return {(int)std::ceil(font.getStringWidthFloat(props.text)), (int)std::ceil(font.getHeight())};
}

void TextLine::paint(juce::Graphics& g)
{
    g.setColour(props.colour.value_or(juce::Colours::white));
    g.setFont(getFont());
    g.drawText(props.text, getLocalBounds(), juce::Justification::centredLeft, false);
}

} // namespace QuarnUI
