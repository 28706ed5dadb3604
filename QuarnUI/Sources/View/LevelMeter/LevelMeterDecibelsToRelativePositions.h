#pragma once

#include "QuarnUI/Sources/View/SpectrumAnalyzer/DecibelsToRelativePositions.h"

#include <vector>

namespace QuarnUI
{

// The meter's decibel scale: -60 dB at the bottom edge (1), +12 dB at the top
// (0). The bars use the inherited list conversion, linear in decibels; the
// zero-dB line uses the single-value one, which raises the linear position to
// the power 0.8, so the line (0.2385) lies below where a 0 dB bar ends (1/6).
class LevelMeterDecibelsToRelativePositions : public DecibelsToRelativePositions
{
public:
    float minDecibel() const override { return -60.0f; }
    float maxDecibel() const override { return 12.0f; }

    using DecibelsToRelativePositions::convert;
    double convert(float decibel) const;

    static const LevelMeterDecibelsToRelativePositions& shared();
};

namespace LevelMeter
{
// Decibels to bar positions from the top edge.
std::vector<float> dbToRelativePositions(const std::vector<float>& decibels);
} // namespace LevelMeter

} // namespace QuarnUI
