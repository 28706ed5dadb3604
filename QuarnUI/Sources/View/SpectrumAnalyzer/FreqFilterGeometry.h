#pragma once

#include <juce_graphics/juce_graphics.h>

namespace QuarnUI::SpectrumAnalyzer::FreqFilterGeometry
{

// The flat part's level: the -40 dB line of the decibel axis, from the top.
double flatLevel(double height);

// The stylised low-pass shape for corner frequency f in a view of
// width x height: flat at the -40 dB level up to f, then straight down to the
// bottom edge at 2.5 f, closed along the bottom and the left edge.
juce::Path shape(float frequency, double width, double height);

// The corner, where the handle's centre sits.
juce::Point<double> corner(float frequency, double width, double height);

// Top to bottom: orange light at 0, orange dark at 0.8 opacity at 0.8,
// orange dark at 0.2 opacity at the bottom edge.
juce::ColourGradient gradient(double height);

// The filled shape is drawn at this opacity.
inline constexpr float shapeOpacity = 0.7f;

} // namespace QuarnUI::SpectrumAnalyzer::FreqFilterGeometry
