#pragma once

#include "QuarnUI/Sources/Metal/MetalResourceBindings.h"
#include "QuarnUI/Sources/Metal/MetalTypes.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerDrawMode.h"

#include <cstdint>

namespace QuarnUI::SpectrumAnalyzer
{

// A strip of two vertices per curve point: the curve between bin points is a
// cubic Hermite segment evaluated at L points per bin interval; in fill mode
// the lower vertex of each pair drops to the bottom edge. The fragment stage
// colours by height alone: start colour at the top edge, end colour at the bottom.
struct Shader
{
    static constexpr const char* vertexFunctionName = "spectrumAnalyzerPathVertexShader";
    static constexpr const char* fragmentFunctionName = "spectrumAnalyzerPathFragmentShader";
    static constexpr std::int32_t fillModeValue = static_cast<std::int32_t>(SpectrumAnalyzerDrawMode::fill);

    // The colour is a function of the pixel row alone.
    static constexpr bool colourDependsOnRowOnly = true;

    using VertexOut = MetalVertexOut<0>;
    using FragmentIn = MetalFragmentIn<0>;

    // A bin point in plot fractions (x from the left, y from the top) to
    // normalised device coordinates.
    static Float2 convertToNDC(Float2 point) noexcept
    {
        return {point.x * 2.0f - 1.0f, point.y * 2.0f - 1.0f};
    }

    // The point at t of the segment that starts at p0 towards p1, with the
    // tangent p1 - p0 at its start and p2 - p0 at its end.
    static Float2 hermiteInterpolate(Float2 p0, Float2 p1, Float2 p2, float t) noexcept
    {
        const auto h = HermiteWeights::at(t);
        return p0 * h.h00 + p1 * h.h01 + (p1 - p0) * h.h10 + (p2 - p0) * h.h11;
    }

    // The weights of the segment's start and end points and tangents at t.
    struct HermiteWeights
    {
        float h00, h01, h10, h11;

        static HermiteWeights at(float t) noexcept
        {
            const float t2 = t * t;
            const float t3 = t2 * t;
            return {2.0f * t3 - 3.0f * t2 + 1.0f, -2.0f * t3 + 3.0f * t2, t3 - 2.0f * t2 + t, t3 - t2};
        }
    };

    // Vertex k of the strip over bin lists x and y of numBins entries, L points
    // per interval. Bin indices past either end repeat the end bin.
    static Float4 vertexPosition(std::uint32_t k, const float* x, const float* y, std::int64_t numBins,
                                 std::int32_t subdivisionLevel, std::int32_t drawMode) noexcept
    {
        if (numBins <= 0 || subdivisionLevel <= 0)
            return {0.0f, -1.0f, 0.0f, 1.0f};
        const bool lower = k % 2 == 0;
        const auto point = static_cast<std::int64_t>(k / 2);
        const std::int64_t section = point / subdivisionLevel;
        const float t =
            static_cast<float>(point - section * subdivisionLevel) / static_cast<float>(subdivisionLevel);
        const std::int64_t last = numBins - 1;
        const auto bin = [last](std::int64_t i)
        { return static_cast<std::size_t>(i < 0 ? 0 : (i > last ? last : i)); };
        const auto s = bin(section), e = bin(section + 1), n = bin(section + 2);
        const Float2 q = hermiteInterpolate(convertToNDC({x[s], y[s]}), convertToNDC({x[e], y[e]}),
                                            convertToNDC({x[n], y[n]}), t);
        return {q.x, (drawMode == fillModeValue && lower) ? -1.0f : -q.y, 0.0f, 1.0f};
    }

    static VertexOut vertex(std::uint32_t vertexId, const MetalResourceBindings& buffers);
    // Vertices first ... first + count - 1, each as vertex() makes it; the two
    // vertices of a point share its curve position, computed once.
    static void vertices(std::uint32_t first, std::int64_t count, const MetalResourceBindings& buffers,
                         VertexOut* out);
    // The strip's pairs firstPair ... firstPair + numPairs - 1 (vertices 2p
    // and 2p + 1) side by side: the x both share, and each one's y, as
    // vertex() makes them.
    static void pairs(std::uint32_t firstPair, std::int64_t numPairs, const MetalResourceBindings& buffers,
                      float* x, float* lowerY, float* upperY);

    struct FragmentResources
    {
        Float4 start;
        Float4 end;
        float height;
    };
    static FragmentResources fragmentResources(const MetalResourceBindings& buffers);
    static Float4 fragment(const FragmentIn& in, const FragmentResources& r) noexcept
    {
        const float f = 1.0f - in.position.y / r.height;
        return r.start * f + r.end * (1.0f - f);
    }
};

} // namespace QuarnUI::SpectrumAnalyzer
