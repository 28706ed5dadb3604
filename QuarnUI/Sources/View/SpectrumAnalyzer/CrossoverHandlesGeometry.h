#pragma once

#include "QuarnUI/Sources/Theme/Color.h"

#include <juce_core/juce_core.h>

namespace QuarnUI::SpectrumAnalyzer::CrossoverHandlesGeometry
{

// Where the three bands and the two crossover handles stand in a plot of
// width x height points. A band whose width would come out negative
// (crossovers out of order) is laid out with width 0.
struct Bands
{
    double xLowMid;
    double xMidHigh;
    double lowWidth;
    double midWidth;
    double highWidth;
    // The crossover handle's tab height and its vertical shift.
    double handleHeight;
    double handleShift;
};

Bands bands(float lowMidFreq, float midHighFreq, double width, double height);

// Frequency <-> position along the plot, single precision, unclamped one way.
double position(float frequency);
float frequency(double position);

// A band gain's slider value (0 at the bottom edge, 1 at the top) and back.
double gainY(float gain);
float gainForValue(double value);

// What a crossover slider writes for value v: never past the other crossover.
float lowMidFrequencyToWrite(double value, float midHighFreq);
float midHighFrequencyToWrite(double value, float lowMidFreq);

// Whether the low-mid handle is drawn in front of everything: at the right edge.
bool isLowMidRaised(float lowMidFreq);

// A band shows its decibel field when wider than 70 points.
bool showsDecibelField(double bandWidth);

// The band gain in the decibel field: rounded to tenths (halves away from
// zero), the shortest text that reads back, with a digit after the point.
juce::String decibelText(float gain);

// The band colours: blue, red and green.
const Color& lowBandColor();
const Color& midBandColor();
const Color& highBandColor();

} // namespace QuarnUI::SpectrumAnalyzer::CrossoverHandlesGeometry
