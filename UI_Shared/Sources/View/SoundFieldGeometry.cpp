/*
 * Computes the sound-field picture's numbers as pure functions. These are the dot positions on
 * rings around the centre, the circle values derived from the three normalised ambience
 * parameters, and the glow radii those values give for a size.
 */
#include "UI_Shared/Sources/View/SoundFieldGeometry.h"

#include "QuarnBasics/Sources/Utils/Rescale.h"

#include <algorithm>
#include <cmath>

namespace UI_Shared::SoundFieldVisualizer
{
namespace
{

// Rescales x from 0...1 onto lo...hi; for example, map(0.5, 0.75, 1.0) gives 0.875.
double map(double x, double lo, double hi)
{
    return QuarnBasics::Rescale<double>({0.0, 1.0}, {lo, hi}).rescale(x);
}

} // namespace

const std::vector<double>& defaultScales()
{
    static const std::vector<double> scales{0.3, 0.5, 0.73, 0.84, 1.0, 1.3, 1.6, 2.0, 2.5, 3.0};
    return scales;
}

std::vector<juce::Point<double>> ringDotCentres(double width, double height, double radius, int divisions)
{
    std::vector<juce::Point<double>> centres;
    for (int i = 0; i < divisions; ++i)
    {
        // The step is a fixed 30 degrees: twelve divisions make exactly one turn.
        const auto angle = i * juce::MathConstants<double>::pi / 6.0;
        centres.emplace_back(width / 2 + radius * std::cos(angle), height / 2 + radius * std::sin(angle));
    }
    return centres;
}

std::vector<juce::Point<double>> fieldDotCentres(double width, double height,
                                                 const std::vector<double>& scales)
{
    // With the default scales this gives 1 + 10 × 12 = 121 centres. Scales above 1 put rings
    // beyond half the shorter side.
    std::vector<juce::Point<double>> centres{{width / 2, height / 2}};
    const auto half = std::min(width, height) * 0.5;
    for (auto scale : scales)
    {
        auto ring = ringDotCentres(width, height, half * scale, 12);
        centres.insert(centres.end(), ring.begin(), ring.end());
    }
    return centres;
}

CirclesValues circlesValues(double ambienceGain, double ambienceLowPass, double ambienceDelay,
                            double middleGlowIntensity, double innerGlowIntensity)
{
    CirclesValues values;
    values.outerCircleScale = map(ambienceDelay, 0.75, 1.0);
    values.outerCircleOpacity = map(ambienceLowPass, 0.2, 1.0);
    values.middleGlowScale = ambienceGain * middleGlowIntensity;
    values.middleCircleScale = map(ambienceDelay, 0.75, 0.85);
    values.middleCircleOpacity = map(ambienceLowPass, 0.2, 1.0);
    // With the default intensity of 0.5 this gives 0.35, the struct's default.
    values.innerGlowScale = innerGlowIntensity * 0.7;
    return values;
}

double middleGlowRadius(const CirclesValues& values, double shorterSide)
{
    // 0.3 equals innerCircleScale, so the glow scales the gap between the inner and middle
    // circles. For example, side 200, middle scale 0.75 and glow scale 0.8 give 0.45 × 100 × 0.8 =
    // 36.
    return (values.middleCircleScale - 0.3) * shorterSide * 0.5 * values.middleGlowScale;
}

double innerGlowRadius(const CirclesValues& values, double shorterSide)
{
    return shorterSide * 0.5 * values.innerGlowScale;
}

} // namespace UI_Shared::SoundFieldVisualizer
