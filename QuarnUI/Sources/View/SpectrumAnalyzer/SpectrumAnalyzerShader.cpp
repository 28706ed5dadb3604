/*
 * Runs the spectrum strip's vertex stage on the host and gathers the fragment stage's inputs from
 * the bound buffers. vertex() computes one position through vertexPosition. vertices() and pairs()
 * compute ranges, passing whole sections through eachCurveSection. That function evaluates the
 * same Hermite curve but finds each section's bin points once and the weights once per call. When
 * it declines (no bins, or L outside 1…maxLevel), both range methods fall back to vertexPosition
 * for every vertex, so the results agree either way.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerShader.h"

#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerBufferTypes.h"

#include <algorithm>
#include <array>

namespace QuarnUI::SpectrumAnalyzer
{

namespace
{

// numBins is the shorter bound list's length; subdivisionLevel and drawMode are the first element
// of their buffers, read as 32-bit values.
struct VertexInputs
{
    const float* x;
    const float* y;
    std::int64_t numBins;
    std::int32_t subdivisionLevel;
    std::int32_t drawMode;
};

VertexInputs vertexInputs(const MetalResourceBindings& buffers)
{
    const int xIndex = indexOf(VertexBufferType::xPositionBuffer);
    const int yIndex = indexOf(VertexBufferType::yPositionBuffer);
    // The lists' own length bounds every read.
    return {buffers.vertex<float>(xIndex), buffers.vertex<float>(yIndex),
            static_cast<std::int64_t>(
                std::min(buffers.vertexCount<float>(xIndex), buffers.vertexCount<float>(yIndex))),
            *buffers.vertex<std::int32_t>(indexOf(VertexBufferType::subdivideLevelBuffer)),
            *buffers.vertex<std::int32_t>(indexOf(VertexBufferType::drawModeBuffer))};
}

} // namespace

// With no bins or L ≤ 0, vertexPosition yields (0, −1), the bottom centre, so an empty frame draws
// a degenerate strip instead of reading out of range.
Shader::VertexOut Shader::vertex(std::uint32_t vertexId, const MetalResourceBindings& buffers)
{
    const auto in = vertexInputs(buffers);
    VertexOut out;
    out.position = vertexPosition(vertexId, in.x, in.y, in.numBins, in.subdivisionLevel, in.drawMode);
    return out;
}

namespace
{

// Sets the size of the weight and scratch arrays, so a larger L makes eachCurveSection decline;
// vertexPosition has no such cap.
constexpr std::int64_t maxLevel = 64;

// The curve's points firstPoint ... firstPoint + numPoints - 1 in normalised
// device coordinates, section by section: the three bin points of a section
// are found once, the weights of the L interpolation parameters once for all
// sections, and a section's points are worked out side by side, then handed
// over as section(first point, xs, ys, count). The arithmetic is
// hermiteInterpolate's own. False, with nothing handed over, where the lists
// are empty or L is beyond maxLevel.
template <typename Section>
bool eachCurveSection(const VertexInputs& in, std::int64_t firstPoint, std::int64_t numPoints, Section&& section)
{
    const std::int64_t level = in.subdivisionLevel;
    if (in.numBins <= 0 || level <= 0 || level > maxLevel)
        return false;
    // Weights for t = j / L. With L = 8, t runs 0, 0.125, …, 0.875; t = 1 is never taken, because
    // it is t = 0 of the next section.
    std::array<float, maxLevel> h00{}, h01{}, h10{}, h11{};
    for (std::int64_t j = 0; j < level; ++j)
    {
        const auto h = Shader::HermiteWeights::at(static_cast<float>(j) / static_cast<float>(level));
        h00[static_cast<std::size_t>(j)] = h.h00;
        h01[static_cast<std::size_t>(j)] = h.h01;
        h10[static_cast<std::size_t>(j)] = h.h10;
        h11[static_cast<std::size_t>(j)] = h.h11;
    }
    const std::int64_t last = in.numBins - 1;
    // Clamps indices to the list. With 3 bins, section 1 reads bins 1, 2, 2, so the final tangent
    // uses the repeated end bin.
    const auto bin = [last](std::int64_t i)
    { return static_cast<std::size_t>(i < 0 ? 0 : (i > last ? last : i)); };
    std::array<float, maxLevel> qx{}, qy{};
    for (std::int64_t point = firstPoint; point < firstPoint + numPoints;)
    {
        // A range may start and end mid-section. With L = 8, points 19…28: point 19 is section 2
        // from offset 3 to 8 (five points), then point 24 is section 3 from 0 to 5.
        const std::int64_t sectionIndex = point / level;
        const auto s = bin(sectionIndex), e = bin(sectionIndex + 1), n = bin(sectionIndex + 2);
        const Float2 p0 = Shader::convertToNDC({in.x[s], in.y[s]});
        const Float2 p1 = Shader::convertToNDC({in.x[e], in.y[e]});
        const Float2 p2 = Shader::convertToNDC({in.x[n], in.y[n]});
        // The tangents are p1 − p0 and p2 − p0, as in hermiteInterpolate, so both paths give the
        // same curve.
        const Float2 d1 = p1 - p0, d2 = p2 - p0;
        const std::int64_t from = point - sectionIndex * level;
        const std::int64_t to = std::min(level, from + (firstPoint + numPoints - point));
        for (std::int64_t j = from; j < to; ++j)
        {
            const auto i = static_cast<std::size_t>(j);
            qx[i] = p0.x * h00[i] + p1.x * h01[i] + d1.x * h10[i] + d2.x * h11[i];
            qy[i] = p0.y * h00[i] + p1.y * h01[i] + d1.y * h10[i] + d2.y * h11[i];
        }
        // The pointers are offset by from, so entry 0 is the point itself; scratch entries outside
        // from…to still hold earlier sections.
        section(point, qx.data() + from, qy.data() + from, to - from);
        point += to - from;
    }
    return true;
}

} // namespace

// Vertex k belongs to point k / 2 and is the lower one when k is even. Sections are used only when
// first is even, so pairs line up. For example, first 10 and count 7 gives points 5…7 through
// sections (vertices 10…15), then vertex 16 through one().
void Shader::vertices(std::uint32_t first, std::int64_t count, const MetalResourceBindings& buffers,
                      VertexOut* out)
{
    const auto in = vertexInputs(buffers);
    const auto one = [&](std::int64_t k)
    {
        out[k].position = vertexPosition(static_cast<std::uint32_t>(first + static_cast<std::uint64_t>(k)),
                                         in.x, in.y, in.numBins, in.subdivisionLevel, in.drawMode);
    };
    // Both vertices of a point take its curve position (the lower one the
    // bottom edge instead when filling).
    const bool fill = in.drawMode == fillModeValue;
    const auto firstPoint = static_cast<std::int64_t>(first / 2);
    const bool sectioned = first % 2 == 0 &&
                           eachCurveSection(in, firstPoint, count / 2,
                                            [&](std::int64_t point, const float* xs, const float* ys, std::int64_t n)
                                            {
                                                // Each point fills two consecutive slots, offset
                                                // from the start of out.
                                                VertexOut* pair = out + 2 * (point - firstPoint);
                                                for (std::int64_t j = 0; j < n; ++j, pair += 2)
                                                {
                                                    // Plot y is measured from the top; negating it puts
                                                    // fraction 0 at device y +1, the top edge.
                                                    pair[0].position = {xs[j], fill ? -1.0f : -ys[j], 0.0f, 1.0f};
                                                    pair[1].position = {xs[j], -ys[j], 0.0f, 1.0f};
                                                }
                                            });
    for (std::int64_t k = sectioned ? count - count % 2 : 0; k < count; ++k)
        one(k);
}

// Pair p is vertices 2p and 2p + 1 of the strip; the outputs are indexed from 0. Whole pairs need
// no parity check, unlike vertices().
void Shader::pairs(std::uint32_t firstPair, std::int64_t numPairs, const MetalResourceBindings& buffers, float* x,
                   float* lowerY, float* upperY)
{
    const auto in = vertexInputs(buffers);
    const bool fill = in.drawMode == fillModeValue;
    const auto first = static_cast<std::int64_t>(firstPair);
    const bool sectioned = eachCurveSection(
        in, first, numPairs,
        [&](std::int64_t point, const float* xs, const float* ys, std::int64_t n)
        {
            const auto at = point - first;
            for (std::int64_t j = 0; j < n; ++j)
            {
                x[at + j] = xs[j];
                upperY[at + j] = -ys[j];
                lowerY[at + j] = fill ? -1.0f : -ys[j];
            }
        });
    if (sectioned)
        return;
    // Fallback: x comes from the upper vertex, since both vertices share it. Each y is as
    // vertexPosition gives it, including (0, −1) when there are no bins.
    for (std::int64_t p = 0; p < numPairs; ++p)
    {
        const auto k = static_cast<std::uint32_t>(2 * (first + p));
        const auto lower = vertexPosition(k, in.x, in.y, in.numBins, in.subdivisionLevel, in.drawMode);
        const auto upper = vertexPosition(k + 1, in.x, in.y, in.numBins, in.subdivisionLevel, in.drawMode);
        x[p] = upper.x;
        lowerY[p] = lower.y;
        upperY[p] = upper.y;
    }
}

// Reads four floats from each colour buffer and the second resolution float. fragment() then sets
// f = 1 − y / height, so row 0 gets the start colour and row height gets the end colour.
Shader::FragmentResources Shader::fragmentResources(const MetalResourceBindings& buffers)
{
    const float* start = buffers.fragment<float>(indexOf(FragmentBufferType::startColorBuffer));
    const float* end = buffers.fragment<float>(indexOf(FragmentBufferType::endColorBuffer));
    const float* resolution = buffers.fragment<float>(indexOf(FragmentBufferType::resolutionBuffer));
    return {{start[0], start[1], start[2], start[3]}, {end[0], end[1], end[2], end[3]}, resolution[1]};
}

} // namespace QuarnUI::SpectrumAnalyzer
