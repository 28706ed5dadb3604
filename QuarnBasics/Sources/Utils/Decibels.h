#pragma once

#include "Platform/VectorOperations.h"

#include <cmath>
#include <limits>
#include <vector>

// Decibel conversions: gain = 10^(dB / 20), with minus infinity for a gain of 0
// (no floor). A negative or not-a-number gain gives not-a-number.
namespace QuarnBasics::Decibels
{

inline float decibelsToGain(float decibels)
{
    return std::pow(10.0f, decibels / 20.0f);
}

inline float gainToDecibels(float gain)
{
    if (gain == 0.0f)
        return -std::numeric_limits<float>::infinity();
    if (!(gain > 0.0f))
        return std::numeric_limits<float>::quiet_NaN();
    return 20.0f * std::log10(gain);
}

template <typename Collection> std::vector<float> gainListToDecibels(const Collection& gains)
{
    std::vector<float> result;
    for (const auto gain : gains)
        result.push_back(gainToDecibels(static_cast<float>(gain)));
    return result;
}

// The vector form: 20 * log10(x) per element (reference 1.0).
inline std::vector<float> gainBufferToDecibels(const std::vector<float>& gains)
{
    std::vector<float> result(gains.size());
    vdsp::vdbcon(gains.data(), 1.0f, result.data(), gains.size());
    return result;
}

} // namespace QuarnBasics::Decibels
