#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The numbers behind the sound-field picture, as pure functions: where the dots
// sit and how the three circles follow the ambience parameters.
namespace UI_Shared::SoundFieldVisualizer
{

// Ring scales of the dot field, relative to half the shorter side.
const std::vector<double>& defaultScales();

// Centres of a ring of `divisions` dots, 30 degrees apart, clockwise from the
// right of the centre (y grows downwards).
std::vector<juce::Point<double>> ringDotCentres(double width, double height, double radius, int divisions);

// Every dot of the field: the centre dot first, then each ring of twelve.
std::vector<juce::Point<double>> fieldDotCentres(double width, double height,
                                                 const std::vector<double>& scales = defaultScales());

// What the three circles show; each animates on its own.
struct CirclesValues
{
    double outerCircleScale = 0.75;
    double outerCircleOpacity = 0.2;
    double middleGlowScale = 0.0;
    double middleCircleScale = 0.75;
    double middleCircleOpacity = 0.2;
    double innerGlowScale = 0.35;

    friend bool operator==(const CirclesValues&, const CirclesValues&) = default;
};

// The circles for the normalised gain, low-pass and delay (unclamped: values
// outside 0...1 extend the maps).
CirclesValues circlesValues(double ambienceGain, double ambienceLowPass, double ambienceDelay,
                            double middleGlowIntensity = 0.8, double innerGlowIntensity = 0.5);

constexpr double animationDuration = 0.3;
constexpr double innerCircleScale = 0.3;

// Glow radii in points for an area whose shorter side is `shorterSide`.
double middleGlowRadius(const CirclesValues& values, double shorterSide);
double innerGlowRadius(const CirclesValues& values, double shorterSide);

} // namespace UI_Shared::SoundFieldVisualizer
