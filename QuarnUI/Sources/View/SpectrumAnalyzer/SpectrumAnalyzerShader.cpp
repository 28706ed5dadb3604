#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerShader.h"

#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerBufferTypes.h"

#include <algorithm>

namespace QuarnUI::SpectrumAnalyzer
{

Float4 Shader::vertexPosition(std::uint32_t k, const float* x, const float* y, std::int64_t numBins,
                              std::int32_t subdivisionLevel, std::int32_t drawMode) noexcept
{
    if (numBins <= 0 || subdivisionLevel <= 0)
        return {0.0f, -1.0f, 0.0f, 1.0f};
    const bool lower = k % 2 == 0;
    const std::int64_t point = k / 2;
    const std::int64_t section = point / subdivisionLevel;
    const float t = static_cast<float>(point % subdivisionLevel) / static_cast<float>(subdivisionLevel);
    const auto bin = [numBins](std::int64_t i)
    { return static_cast<std::size_t>(std::clamp<std::int64_t>(i, 0, numBins - 1)); };
    const auto at = [&](std::int64_t i) { return convertToNDC({x[bin(i)], y[bin(i)]}); };

    const Float2 q = hermiteInterpolate(at(section), at(section + 1), at(section + 2), t);
    Float4 position{q.x, -q.y, 0.0f, 1.0f};
    if (drawMode == fillModeValue && lower)
        position.y = -1.0f;
    return position;
}

Shader::VertexOut Shader::vertex(std::uint32_t vertexId, const MetalResourceBindings& buffers)
{
    const int xIndex = indexOf(VertexBufferType::xPositionBuffer);
    const int yIndex = indexOf(VertexBufferType::yPositionBuffer);
    // The lists' own length bounds every read.
    const auto numBins = static_cast<std::int64_t>(
        std::min(buffers.vertexCount<float>(xIndex), buffers.vertexCount<float>(yIndex)));
    VertexOut out;
    out.position =
        vertexPosition(vertexId, buffers.vertex<float>(xIndex), buffers.vertex<float>(yIndex), numBins,
                       *buffers.vertex<std::int32_t>(indexOf(VertexBufferType::subdivideLevelBuffer)),
                       *buffers.vertex<std::int32_t>(indexOf(VertexBufferType::drawModeBuffer)));
    return out;
}

Shader::FragmentResources Shader::fragmentResources(const MetalResourceBindings& buffers)
{
    const float* start = buffers.fragment<float>(indexOf(FragmentBufferType::startColorBuffer));
    const float* end = buffers.fragment<float>(indexOf(FragmentBufferType::endColorBuffer));
    const float* resolution = buffers.fragment<float>(indexOf(FragmentBufferType::resolutionBuffer));
    return {{start[0], start[1], start[2], start[3]}, {end[0], end[1], end[2], end[3]}, resolution[1]};
}

} // namespace QuarnUI::SpectrumAnalyzer
