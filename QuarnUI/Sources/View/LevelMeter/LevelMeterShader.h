#pragma once

#include "QuarnUI/Sources/Metal/MetalResourceBindings.h"
#include "QuarnUI/Sources/Metal/MetalTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace QuarnUI::LevelMeter
{

// One quad over the whole view; the fragment stage decides every pixel from
// the per-channel bar positions (fractions from the top edge).
struct Shader
{
    static constexpr const char* vertexFunctionName = "levelMeterVertexShader";
    static constexpr const char* fragmentFunctionName = "levelMeterFragmentShader";

    // Position, then texture coordinate (u from the left, v from the top).
    using VertexOut = MetalVertexOut<2>;
    using FragmentIn = MetalFragmentIn<2>;

    static constexpr float gapLowerBound = 0.0f;
    static constexpr float gapUpperBound = 1.0f;
    static constexpr float holdHalfThickness = 0.005f;

    static VertexOut vertex(std::uint32_t vertexId, const MetalResourceBindings& buffers);

    // 1 when the bar position lies above the pixel (value < v), else 0.
    static float shouldFillPixel(float value, float v) noexcept { return value < v ? 1.0f : 0.0f; }
    // The gradient parameter of a pixel at v: 0 at the bottom edge and 1 at the
    // zero-dB line in the negative area, 0 at the line and 1 at the top edge above it.
    static float shiftAndScaleTexCoordY(float v, float zeroDBPosition, bool isNegativeArea) noexcept
    {
        const float height = 1.0f - v;
        const float zeroDBHeight = 1.0f - zeroDBPosition;
        return isNegativeArea ? height / zeroDBHeight : (height - zeroDBHeight) / (1.0f - zeroDBHeight);
    }

    // The fragment maths on plain values: N channels, their positions, the
    // four area colours and the zero-dB position.
    struct Inputs
    {
        int numChannels;
        const float* peaks;
        const float* rms;
        const float* holds;
        Float4 negativeStart, negativeEnd, positiveStart, positiveEnd;
        float zeroDBPosition;
    };
    static Float4 shade(float u, float v, const Inputs& inputs) noexcept
    {
        if (inputs.numChannels <= 0)
            return {};
        const float n = static_cast<float>(inputs.numChannels);
        // floor without a library call: this runs once per pixel.
        const float scaled = u * n;
        const auto truncated = static_cast<int>(scaled);
        const float column = static_cast<float>(truncated - (scaled < static_cast<float>(truncated) ? 1 : 0));
        const float within = scaled - column;
        const float gap = (within >= gapLowerBound && within <= gapUpperBound) ? 1.0f : 0.0f;
        // Pixel centres never reach u = 1; the clamp keeps any rounding inside the lists.
        const int c = std::clamp(static_cast<int>(column), 0, inputs.numChannels - 1);

        const float peakFill = shouldFillPixel(inputs.peaks[c], v);
        const float rmsFill = shouldFillPixel(inputs.rms[c], v);
        const float hold = std::abs(v - inputs.holds[c]) < holdHalfThickness ? 1.0f : 0.0f;

        const bool negative = v >= inputs.zeroDBPosition;
        const float s = shiftAndScaleTexCoordY(v, inputs.zeroDBPosition, negative);
        const Float4 start = negative ? inputs.negativeStart : inputs.positiveStart;
        const Float4 end = negative ? inputs.negativeEnd : inputs.positiveEnd;
        const Float4 gradient = end * s + start * (1.0f - s);

        Float4 out = gradient * (0.5f * peakFill + 0.5f * rmsFill + hold);
        out.x *= gap;
        out.y *= gap;
        out.z *= gap;
        return out;
    }

    // A pixel's colour depends on its column, whether it lies in the column's
    // gap, and v alone: equal keys give equal colours.
    struct FragmentKey
    {
        int column = 0;
        bool inGap = false;
        float v = 0.0f;
        friend bool operator==(const FragmentKey&, const FragmentKey&) = default;
    };
    static FragmentKey fragmentKey(const FragmentIn& in, const Inputs& inputs) noexcept
    {
        const float scaled = in.varyings[0] * static_cast<float>(inputs.numChannels);
        const auto truncated = static_cast<int>(scaled);
        const int column = truncated - (scaled < static_cast<float>(truncated) ? 1 : 0);
        const float within = scaled - static_cast<float>(column);
        return {column, within >= gapLowerBound && within <= gapUpperBound, in.varyings[1]};
    }

    // Along a row only the column and whether the pixel lies in its gap
    // change: between pixels of a row that share both the colour is one.
    struct SpanKey
    {
        int column = 0;
        bool inGap = false;
        friend bool operator==(const SpanKey&, const SpanKey&) = default;
    };
    static SpanKey spanKey(const FragmentIn& in, const Inputs& inputs) noexcept
    {
        const auto key = fragmentKey(in, inputs);
        return {key.column, key.inGap};
    }

    // Along a row the colour depends only on which of the bars and the hold
    // line reach the pixel, and on whether it lies in its column's gap: equal
    // keys in a row give equal colours.
    struct RowColourKey
    {
        bool peak = false;
        bool rms = false;
        bool hold = false;
        bool inGap = false;
        friend bool operator==(const RowColourKey&, const RowColourKey&) = default;
    };
    static RowColourKey rowColourKey(const FragmentIn& in, const Inputs& inputs) noexcept
    {
        if (inputs.numChannels <= 0)
            return {};
        const auto key = fragmentKey(in, inputs);
        const float v = in.varyings[1];
        const int c = std::clamp(key.column, 0, inputs.numChannels - 1);
        return {shouldFillPixel(inputs.peaks[c], v) != 0.0f, shouldFillPixel(inputs.rms[c], v) != 0.0f,
                std::abs(v - inputs.holds[c]) < holdHalfThickness, key.inGap};
    }

    using FragmentResources = Inputs;
    static Inputs fragmentResources(const MetalResourceBindings& buffers);
    static Float4 fragment(const FragmentIn& in, const Inputs& inputs) noexcept
    {
        return shade(in.varyings[0], in.varyings[1], inputs);
    }
};

} // namespace QuarnUI::LevelMeter
