/*
 * Converts a horizontal position back to a frequency, inverting the logarithmic scale and then
 * clamping.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/RelativePositionToFreqs.h"

#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqsToRelativePosition.h"

#include <algorithm>
#include <cmath>

namespace QuarnUI
{

float RelativePositionToFreqs::convert(float position)
{
    // This mirrors the forward mapping, which sends 0 Hz to 0.
    if (position == 0.0f)
        return 0.0f;
    // A position of 0.606 times 3.30103 is about 2, giving 1000 Hz. Negative positions clamp to 10
    // Hz and positions above 1 clamp to 20 kHz.
    const float freq = minFreq() * std::pow(10.0f, position * FreqsToRelativePosition::decades);
    return std::min(std::max(freq, minFreq()), maxFreq());
}

} // namespace QuarnUI
