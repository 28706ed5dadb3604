#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerShader.h"

#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerBufferTypes.h"

#include <algorithm>

namespace QuarnUI::SpectrumAnalyzer
{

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
