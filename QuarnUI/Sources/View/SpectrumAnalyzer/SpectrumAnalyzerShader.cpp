#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerShader.h"

#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerBufferTypes.h"

#include <algorithm>
#include <array>

namespace QuarnUI::SpectrumAnalyzer
{

namespace
{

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

Shader::VertexOut Shader::vertex(std::uint32_t vertexId, const MetalResourceBindings& buffers)
{
    const auto in = vertexInputs(buffers);
    VertexOut out;
    out.position = vertexPosition(vertexId, in.x, in.y, in.numBins, in.subdivisionLevel, in.drawMode);
    return out;
}

void Shader::vertices(std::uint32_t first, std::int64_t count, const MetalResourceBindings& buffers,
                      VertexOut* out)
{
    const auto in = vertexInputs(buffers);
    const auto one = [&](std::int64_t k)
    {
        out[k].position = vertexPosition(static_cast<std::uint32_t>(first + static_cast<std::uint64_t>(k)),
                                         in.x, in.y, in.numBins, in.subdivisionLevel, in.drawMode);
    };
    if (in.numBins <= 0 || in.subdivisionLevel <= 0 || first % 2 != 0)
    {
        for (std::int64_t k = 0; k < count; ++k)
            one(k);
        return;
    }

    // Section by section: the three bin points of a section are found once,
    // the weights of the L interpolation parameters once for all sections, and
    // a section's points are worked out side by side before both vertices of
    // each point take its curve position (the lower one the bottom edge
    // instead when filling). The arithmetic is hermiteInterpolate's own.
    const std::int64_t level = in.subdivisionLevel;
    constexpr std::int64_t maxLevel = 64;
    if (level > maxLevel)
    {
        for (std::int64_t k = 0; k < count; ++k)
            one(k);
        return;
    }
    std::array<float, maxLevel> h00{}, h01{}, h10{}, h11{};
    for (std::int64_t j = 0; j < level; ++j)
    {
        const auto h = HermiteWeights::at(static_cast<float>(j) / static_cast<float>(level));
        h00[static_cast<std::size_t>(j)] = h.h00;
        h01[static_cast<std::size_t>(j)] = h.h01;
        h10[static_cast<std::size_t>(j)] = h.h10;
        h11[static_cast<std::size_t>(j)] = h.h11;
    }
    const std::int64_t last = in.numBins - 1;
    const auto bin = [last](std::int64_t i)
    { return static_cast<std::size_t>(i < 0 ? 0 : (i > last ? last : i)); };
    const bool fill = in.drawMode == fillModeValue;
    const std::int64_t numPoints = count / 2;
    std::int64_t point = static_cast<std::int64_t>(first / 2);
    std::int64_t k = 0;
    std::array<float, maxLevel> qx{}, qy{};
    while (k / 2 < numPoints)
    {
        const std::int64_t section = point / level;
        const auto s = bin(section), e = bin(section + 1), n = bin(section + 2);
        const Float2 p0 = convertToNDC({in.x[s], in.y[s]});
        const Float2 p1 = convertToNDC({in.x[e], in.y[e]});
        const Float2 p2 = convertToNDC({in.x[n], in.y[n]});
        const Float2 d1 = p1 - p0, d2 = p2 - p0;
        const std::int64_t from = point - section * level;
        const std::int64_t to = std::min(level, from + (numPoints - k / 2));
        for (std::int64_t j = from; j < to; ++j)
        {
            const auto i = static_cast<std::size_t>(j);
            qx[i] = p0.x * h00[i] + p1.x * h01[i] + d1.x * h10[i] + d2.x * h11[i];
            qy[i] = p0.y * h00[i] + p1.y * h01[i] + d1.y * h10[i] + d2.y * h11[i];
        }
        for (std::int64_t j = from; j < to; ++j, ++point, k += 2)
        {
            const auto i = static_cast<std::size_t>(j);
            out[k].position = {qx[i], fill ? -1.0f : -qy[i], 0.0f, 1.0f};
            out[k + 1].position = {qx[i], -qy[i], 0.0f, 1.0f};
        }
    }
    if (k < count)
        one(k);
}

Shader::FragmentResources Shader::fragmentResources(const MetalResourceBindings& buffers)
{
    const float* start = buffers.fragment<float>(indexOf(FragmentBufferType::startColorBuffer));
    const float* end = buffers.fragment<float>(indexOf(FragmentBufferType::endColorBuffer));
    const float* resolution = buffers.fragment<float>(indexOf(FragmentBufferType::resolutionBuffer));
    return {{start[0], start[1], start[2], start[3]}, {end[0], end[1], end[2], end[3]}, resolution[1]};
}

} // namespace QuarnUI::SpectrumAnalyzer
