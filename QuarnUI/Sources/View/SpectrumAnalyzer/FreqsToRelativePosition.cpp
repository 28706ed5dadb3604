/*
 * A logarithmic frequency scale: position = log10(f / 10) / decades. The scalar form is unclamped,
 * with 0 Hz as a special case, while the vector form clamps first.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqsToRelativePosition.h"

#include "Platform/VectorOperations.h"

#include <cmath>

namespace QuarnUI
{

double FreqsToRelativePosition::convert(float freq)
{
    // log10(0) would be minus infinity, so a 0 Hz bin is placed at the left edge instead.
    if (freq == 0.0f)
        return 0.0;
    // For example, 1000 Hz gives log10(100) / 3.30103, about 0.606.
    return static_cast<double>(std::log10(freq / minFreq()) / decades);
}

std::vector<float> FreqsToRelativePosition::convert(const std::vector<float>& freqs)
{
    const auto n = freqs.size();
    std::vector<float> positions(n);
    // Clamping before the log turns a 0 Hz bin into 10 Hz and so position 0. The later steps work
    // in place.
    vdsp::vclip(freqs.data(), minFreq(), maxFreq(), positions.data(), n);
    vdsp::vsdiv(positions.data(), minFreq(), positions.data(), n);
    vdsp::vvlog10f(positions.data(), positions.data(), n);
    vdsp::vsdiv(positions.data(), decades, positions.data(), n);
    return positions;
}

} // namespace QuarnUI
