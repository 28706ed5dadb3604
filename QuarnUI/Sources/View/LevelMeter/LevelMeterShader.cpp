/*
 * Reads the bound buffers back for the shader: vertex returns one quad corner per call, and
 * fragmentResources gathers the count, bar lists, colours and zero-dB position once.
 */
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterShader.h"

#include "QuarnUI/Sources/View/LevelMeter/LevelMeterBufferTypes.h"

#include <algorithm>
#include <cmath>

namespace QuarnUI::LevelMeter
{

namespace
{
Float4 readColour(const MetalResourceBindings& buffers, FragmentBufferType kind)
{
    // Reads four floats from the kind's binding index, in the order the colour array was written.
    const float* c = buffers.fragment<float>(indexOf(kind));
    return {c[0], c[1], c[2], c[3]};
}
} // namespace

Shader::VertexOut Shader::vertex(std::uint32_t vertexId, const MetalResourceBindings& buffers)
{
    const float* positions = buffers.vertex<float>(indexOf(VertexBufferType::vertexPositionBuffer));
    const float* texCoords = buffers.vertex<float>(indexOf(VertexBufferType::texCoordBuffer));
    VertexOut out;
    // Example: vertexId 2 reads positions 8 to 11, (-1, 1, 0, 1), and texture pair 4 to 5, (0, 0):
    // the top-left corner.
    out.position = {positions[4 * vertexId], positions[4 * vertexId + 1], positions[4 * vertexId + 2],
                    positions[4 * vertexId + 3]};
    out.varyings = {texCoords[2 * vertexId], texCoords[2 * vertexId + 1]};
    return out;
}

Shader::Inputs Shader::fragmentResources(const MetalResourceBindings& buffers)
{
    // shade reads the per-channel pointers at column indices up to numChannels minus one, so each
    // list must hold that many values.
    return {
        *buffers.fragment<std::int32_t>(indexOf(FragmentBufferType::numChannelsBuffer)),
        buffers.fragment<float>(indexOf(FragmentBufferType::peakHeightsBuffer)),
        buffers.fragment<float>(indexOf(FragmentBufferType::rmsHeightsBuffer)),
        buffers.fragment<float>(indexOf(FragmentBufferType::peakHoldHeightsBuffer)),
        readColour(buffers, FragmentBufferType::startColorOfNegativeAreaBuffer),
        readColour(buffers, FragmentBufferType::endColorOfNegativeAreaBuffer),
        readColour(buffers, FragmentBufferType::startColorOfPositiveAreaBuffer),
        readColour(buffers, FragmentBufferType::endColorOfPositiveAreaBuffer),
        *buffers.fragment<float>(indexOf(FragmentBufferType::zeroDBRelativePositionBuffer)),
    };
}

} // namespace QuarnUI::LevelMeter
