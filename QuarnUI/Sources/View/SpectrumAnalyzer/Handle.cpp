#include "QuarnUI/Sources/View/SpectrumAnalyzer/Handle.h"

#include "QuarnUI/Sources/Theme/Color.h"

namespace QuarnUI::SpectrumAnalyzer
{

Handle::Handle(Props initial) : props(initial)
{
    setInterceptsMouseClicks(false, false);
    setSize(juce::roundToInt(props.handleWidth), juce::roundToInt(props.geoHight));
}

void Handle::setProps(Props newProps)
{
    props = newProps;
    setSize(juce::roundToInt(props.handleWidth), juce::roundToInt(props.geoHight));
    repaint();
}

// The tab is centred in the box and the whole handle is moved up by 3/8 of the
// height, so the tab ends up over the top quarter.
juce::Rectangle<float> Handle::tab(const Props& props)
{
    return {0.0f, 0.0f, static_cast<float>(props.handleWidth), static_cast<float>(props.handleHeight)};
}

juce::Rectangle<float> Handle::line(const Props& props)
{
    const auto centre = static_cast<float>(props.handleWidth / 2.0);
    return {centre - 1.0f, 0.0f, 1.0f, static_cast<float>(props.geoHight)};
}

void Handle::paint(juce::Graphics& g)
{
    g.setColour(Color::white());
    g.fillRoundedRectangle(tab(props), 4.0f);
    g.fillRect(line(props));
}

} // namespace QuarnUI::SpectrumAnalyzer
