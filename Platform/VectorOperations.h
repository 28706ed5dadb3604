#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

// The vector operations the engine and the interface use, named after their
// vDSP counterparts (unit stride only). Where the framework has a vectorised
// operation it does the work; elsewhere a plain loop the compiler can vectorise.
namespace vdsp
{

// out[i] = 0
inline void vclr(float* out, std::size_t n) noexcept
{
    juce::FloatVectorOperations::clear(out, n);
}

// out[i] = min(max(in[i], low), high)
inline void vclip(const float* in, float low, float high, float* out, std::size_t n) noexcept
{
    juce::FloatVectorOperations::clip(out, in, low, high, n);
}

// out[i] = a[i] + b[i]
inline void vadd(const float* a, const float* b, float* out, std::size_t n) noexcept
{
    juce::FloatVectorOperations::add(out, a, b, n);
}

// out[i] = in[i] + scalar
inline void vsadd(const float* in, float scalar, float* out, std::size_t n) noexcept
{
    juce::FloatVectorOperations::add(out, in, scalar, n);
}

// out[i] = a[i] * b[i]
inline void vmul(const float* a, const float* b, float* out, std::size_t n) noexcept
{
    juce::FloatVectorOperations::multiply(out, a, b, n);
}

// out[i] = in[i] * scalar
inline void vsmul(const float* in, float scalar, float* out, std::size_t n) noexcept
{
    juce::FloatVectorOperations::multiply(out, in, scalar, n);
}

// out[i] = in[i] * scalar + add[i]
inline void vsma(const float* in, float scalar, const float* add, float* out, std::size_t n) noexcept
{
    if (out == add)
    {
        juce::FloatVectorOperations::addWithMultiply(out, in, scalar, n);
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
        out[i] = in[i] * scalar + add[i];
}

// out[i] = max(a[i], b[i])
inline void vmax(const float* a, const float* b, float* out, std::size_t n) noexcept
{
    juce::FloatVectorOperations::max(out, a, b, n);
}

// The largest element with its sign; minus infinity for an empty range.
inline float maxv(const float* in, std::size_t n) noexcept
{
    if (n == 0)
        return -std::numeric_limits<float>::infinity();
    return juce::FloatVectorOperations::findMaximum(in, n);
}

// The largest absolute value; 0 for an empty range.
inline float maxmgv(const float* in, std::size_t n) noexcept
{
    if (n == 0)
        return 0.0f;
    const auto range = juce::FloatVectorOperations::findMinAndMax(in, n);
    return std::max(-range.getStart(), range.getEnd());
}

// Root mean square; 0 for an empty range.
inline float rmsqv(const float* in, std::size_t n) noexcept
{
    if (n == 0)
        return 0.0f;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        sum += static_cast<double>(in[i]) * static_cast<double>(in[i]);
    return static_cast<float>(std::sqrt(sum / static_cast<double>(n)));
}

// out[i] = start + i * step
inline void vramp(float start, float step, float* out, std::size_t n) noexcept
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = start + static_cast<float>(i) * step;
}

// Amplitude to decibels against a reference: out[i] = 20 * log10(in[i] / reference)
// (power ratios use 10 instead of 20). A zero amplitude gives minus infinity.
inline void vdbcon(const float* in, float reference, float* out, std::size_t n,
                   bool amplitude = true) noexcept
{
    const float factor = amplitude ? 20.0f : 10.0f;
    for (std::size_t i = 0; i < n; ++i)
        out[i] = factor * std::log10(in[i] / reference);
}

} // namespace vdsp

namespace vdsp
{

// out[i] = in[i] / scalar
inline void vsdiv(const float* in, float scalar, float* out, std::size_t n) noexcept
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = in[i] / scalar;
}

// out[i] = log10(in[i])
inline void vvlog10f(float* out, const float* in, std::size_t n) noexcept
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = std::log10(in[i]);
}

} // namespace vdsp
