/*
 * Builds the GPU lists one spectrum path draws from and hands them to the two shader stages. The
 * per-bin x and y lists start zeroed at binSize entries, and the vertex list at binSize ×
 * subdivision level × 8 floats. Subdivision level, draw mode and the two gradient colours are
 * written once here and stay as they are. Resolution starts at 1, 1. Each buffersTo… method
 * returns its stage's buffers in the order of its kind list, so a buffer's position in the result
 * is its kind's position in that list.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerRenderResourceBuffers.h"

#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerBufferTypes.h"

#include <algorithm>

namespace QuarnUI::SpectrumAnalyzer
{

// Sizes worked through: with 512 bins and level 8, the vertex list holds 512 × 8 × 8 = 32768
// zeroed floats, and x and y hold 512 each. The vertex stage takes the shorter of x and y as its
// bin count, so both must be kept at the same length.
RenderResourceBuffers::RenderResourceBuffers(const MetalDevice& metalDevice, std::int64_t binSize,
                                             const MetalGradient& gradient, std::int64_t pathSubdivisionLevel,
                                             SpectrumAnalyzerDrawMode drawMode)
    : device(metalDevice), vertexPositionBuffer(zeroedElements<float>(binSize * pathSubdivisionLevel * 8)),
      yPositionBuffer(zeroedElements<float>(binSize)), xPositionBuffer(zeroedElements<float>(binSize)),
      subdivideLevelBuffer(std::vector<std::int64_t>{pathSubdivisionLevel}),
      startColorBuffer(gradient.startColorAsArray()), endColorBuffer(gradient.endColorAsArray()),
      drawModeBuffer(std::vector<std::int64_t>{static_cast<std::int64_t>(drawMode)}),
      resolutionBuffer(std::vector<float>{1.0f, 1.0f})
{
}

std::vector<std::shared_ptr<MetalBuffer>> RenderResourceBuffers::buffersToVertexShader() const
{
    std::vector<std::shared_ptr<MetalBuffer>> buffers;
    // The loop walks vertexBufferTypes rather than the member order, so reordering that list
    // reorders the bindings. The switch only chooses which member belongs to each kind.
    for (const auto kind : vertexBufferTypes)
    {
        switch (kind)
        {
        case VertexBufferType::vertexPositionBuffer:
            buffers.push_back(vertexPositionBuffer.internalBuffer);
            break;
        case VertexBufferType::yPositionBuffer:
            buffers.push_back(yPositionBuffer.internalBuffer);
            break;
        case VertexBufferType::xPositionBuffer:
            buffers.push_back(xPositionBuffer.internalBuffer);
            break;
        case VertexBufferType::subdivideLevelBuffer:
            buffers.push_back(subdivideLevelBuffer.internalBuffer);
            break;
        case VertexBufferType::drawModeBuffer:
            buffers.push_back(drawModeBuffer.internalBuffer);
            break;
        }
    }
    return buffers;
}

std::vector<std::shared_ptr<MetalBuffer>> RenderResourceBuffers::buffersToFragmentShader() const
{
    std::vector<std::shared_ptr<MetalBuffer>> buffers;
    // The same rule as the vertex side: the order of fragmentBufferTypes, not the order of the
    // cases, sets each colour's and the resolution's slot.
    for (const auto kind : fragmentBufferTypes)
    {
        switch (kind)
        {
        case FragmentBufferType::startColorBuffer:
            buffers.push_back(startColorBuffer.internalBuffer);
            break;
        case FragmentBufferType::endColorBuffer:
            buffers.push_back(endColorBuffer.internalBuffer);
            break;
        case FragmentBufferType::resolutionBuffer:
            buffers.push_back(resolutionBuffer.internalBuffer);
            break;
        }
    }
    return buffers;
}

} // namespace QuarnUI::SpectrumAnalyzer
