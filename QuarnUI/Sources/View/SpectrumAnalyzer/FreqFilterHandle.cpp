/*
 * Draws the white ring-and-dot handle that the FreqFilter slider places on the filter's corner, in
 * a box that takes no presses.
 */
#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqFilter.h"

namespace QuarnUI::SpectrumAnalyzer
{

FreqFilterHandle::FreqFilterHandle()
{
    setInterceptsMouseClicks(false, false);
    // The box is 15 wide to fit the ring and 20 tall to match FreqFilter's slider row.
    setSize(15, 20);
}

void FreqFilterHandle::paint(juce::Graphics& g)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    g.setColour(Color::white());
    // The ring's stroke lies inside its 15-point frame.
    g.drawEllipse(juce::Rectangle<float>(14.0f, 14.0f).withCentre(centre), 2.0f);
    g.fillEllipse(juce::Rectangle<float>(7.0f, 7.0f).withCentre(centre));
}

} // namespace QuarnUI::SpectrumAnalyzer
