/*
 * Geometry for the stylised low-pass overlay. The flat level is the -40 dB line of the shared
 * decibel axis, and x positions come from the logarithmic frequency scale. FreqFilter uses
 * flatLevel to place its slider row, and shape and gradient to paint the fill.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqFilterGeometry.h"

#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/DecibelsToRelativePositions.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqsToRelativePosition.h"

namespace QuarnUI::SpectrumAnalyzer::FreqFilterGeometry
{

double flatLevel(double height)
{
    // On the -120...20 axis, -40 dB lands at 60/140, about 0.43 from the top, so at 280 points
    // high the flat level is at 120.
    return height * DecibelsToRelativePositions::shared().convert(-40.0f);
}

juce::Point<double> corner(float frequency, double width, double height)
{
    return {FreqsToRelativePosition::convert(frequency) * width, flatLevel(height)};
}

juce::Path shape(float frequency, double width, double height)
{
    const auto y0 = static_cast<float>(flatLevel(height));
    const auto h = static_cast<float>(height);
    const auto xCorner = static_cast<float>(FreqsToRelativePosition::convert(frequency) * width);
    // Positions are not clamped, so above 8 kHz the foot (2.5 times the frequency, past 20 kHz)
    // lies beyond the right edge.
    const auto xFoot = static_cast<float>(FreqsToRelativePosition::convert(2.5f * frequency) * width);
    juce::Path path;
    path.startNewSubPath(0.0f, y0);
    path.lineTo(xCorner, y0);
    path.lineTo(xFoot, h);
    path.lineTo(0.0f, h);
    path.closeSubPath();
    return path;
}

juce::ColourGradient gradient(double height)
{
    const auto h = static_cast<float>(height);
    // A vertical gradient from y 0 to the full height, with a third stop added at 0.8 of the way
    // down.
    juce::ColourGradient g(Color::quarnOrangeLight(), 0.0f, 0.0f,
                           Color::quarnOrangeDark().opacityMultiplied(0.2).toColour(), 0.0f, h, false);
    g.addColour(0.8, Color::quarnOrangeDark().opacityMultiplied(0.8).toColour());
    return g;
}

} // namespace QuarnUI::SpectrumAnalyzer::FreqFilterGeometry
