/*
 * Builds the plot's grid-line values once, into function statics.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/GridValues.h"

namespace QuarnUI::SpectrumAnalyzer
{

namespace
{
std::vector<float> makeGridFreqs()
{
    // 10 to 90 Hz, then copies scaled by 10 and by 100, then 10 and 20 kHz: 9 + 9 + 9 + 2 = 29
    // values.
    std::vector<float> base;
    for (int i = 1; i <= 9; ++i)
        base.push_back(10.0f * static_cast<float>(i));
    std::vector<float> freqs = base;
    for (const float factor : {10.0f, 100.0f})
        for (const float f : base)
            freqs.push_back(f * factor);
    freqs.push_back(10000.0f);
    freqs.push_back(20000.0f);
    return freqs;
}
} // namespace

const std::vector<float>& gridFreqs()
{
    static const std::vector<float> freqs = makeGridFreqs();
    return freqs;
}

const std::vector<float>& gridDecibels()
{
    static const std::vector<float> decibels{-120.0f, -80.0f, -40.0f, 0.0f, 20.0f};
    return decibels;
}

} // namespace QuarnUI::SpectrumAnalyzer
