#pragma once

#include <vector>

namespace QuarnUI
{

// Frequencies to horizontal positions on the plot: logarithmic, 10 Hz at the
// left edge (0) and 20 kHz at the right edge (1).
class FreqsToRelativePosition
{
public:
    static constexpr float minFreq() { return 10.0f; }
    static constexpr float maxFreq() { return 20000.0f; }
    // log10(maxFreq / minFreq) in single precision.
    static constexpr float decades = 3.30103f;

    // Not clamped: below 10 Hz gives a negative position, above 20 kHz more than 1;
    // exactly 0 Hz gives 0.
    static double convert(float freq);
    // Clamped into 10 Hz ... 20 kHz first.
    static std::vector<float> convert(const std::vector<float>& freqs);
};

} // namespace QuarnUI
