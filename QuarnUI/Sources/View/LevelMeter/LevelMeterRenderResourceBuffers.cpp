/*
 * Fills every meter buffer once at construction and hands their GPU buffers to each shader stage
 * in the order of vertexBufferTypes and fragmentBufferTypes. That order is the binding index
 * Shader reads through indexOf. A new buffer kind therefore needs an enum value, a list entry, a
 * case here and a read in the shader, all together.
 */
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterRenderResourceBuffers.h"

#include "QuarnUI/Sources/View/LevelMeter/LevelMeterBufferTypes.h"
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterCoordinates.h"
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterDecibelsToRelativePositions.h"

namespace QuarnUI::LevelMeter
{

RenderResourceBuffers::RenderResourceBuffers(std::int64_t channels,
                                             const MetalGradient& negativeAreagradation,
                                             const MetalGradient& positiveAreaGradation)
    : vertexPositionBuffer(std::vector<float>(Coordinates::vertices.begin(), Coordinates::vertices.end())),
      texCoordBuffer(std::vector<float>(Coordinates::texture.begin(), Coordinates::texture.end())),
      peakHeightsBuffer(zeroedElements<float>(channels)), rmsHeightsBuffer(zeroedElements<float>(channels)),
      peakHoldHeightsBuffer(zeroedElements<float>(channels)),
      numChannelsBuffer(std::vector<std::int64_t>{channels}), numChannels(channels),
      startColorOfNegativeAreaBuffer(negativeAreagradation.startColorAsArray()),
      endColorOfNegativeAreaBuffer(negativeAreagradation.endColorAsArray()),
      startColorOfPositiveAreaBuffer(positiveAreaGradation.startColorAsArray()),
      endColorOfPositiveAreaBuffer(positiveAreaGradation.endColorAsArray()),
      zeroDBRelativePositionBuffer(std::vector<float>{
          static_cast<float>(LevelMeterDecibelsToRelativePositions::shared().convert(0.0f))})
{
}

std::vector<std::shared_ptr<MetalBuffer>> RenderResourceBuffers::buffersToVertexShader() const
{
    std::vector<std::shared_ptr<MetalBuffer>> buffers;
    // Push order sets the binding index: entry i here is read at index i by the vertex stage.
    for (const auto kind : vertexBufferTypes)
    {
        switch (kind)
        {
        case VertexBufferType::vertexPositionBuffer:
            buffers.push_back(vertexPositionBuffer.internalBuffer);
            break;
        case VertexBufferType::texCoordBuffer:
            buffers.push_back(texCoordBuffer.internalBuffer);
            break;
        }
    }
    return buffers;
}

std::vector<std::shared_ptr<MetalBuffer>> RenderResourceBuffers::buffersToFragmentShader() const
{
    std::vector<std::shared_ptr<MetalBuffer>> buffers;
    // A kind listed without a case here would push nothing and shift every later buffer down one
    // index.
    for (const auto kind : fragmentBufferTypes)
    {
        switch (kind)
        {
        case FragmentBufferType::peakHeightsBuffer:
            buffers.push_back(peakHeightsBuffer.internalBuffer);
            break;
        case FragmentBufferType::rmsHeightsBuffer:
            buffers.push_back(rmsHeightsBuffer.internalBuffer);
            break;
        case FragmentBufferType::peakHoldHeightsBuffer:
            buffers.push_back(peakHoldHeightsBuffer.internalBuffer);
            break;
        case FragmentBufferType::numChannelsBuffer:
            // Holds one value, which the coordinator rewrites each frame.
            buffers.push_back(numChannelsBuffer.internalBuffer);
            break;
        case FragmentBufferType::startColorOfNegativeAreaBuffer:
            buffers.push_back(startColorOfNegativeAreaBuffer.internalBuffer);
            break;
        case FragmentBufferType::endColorOfNegativeAreaBuffer:
            buffers.push_back(endColorOfNegativeAreaBuffer.internalBuffer);
            break;
        case FragmentBufferType::startColorOfPositiveAreaBuffer:
            buffers.push_back(startColorOfPositiveAreaBuffer.internalBuffer);
            break;
        case FragmentBufferType::endColorOfPositiveAreaBuffer:
            buffers.push_back(endColorOfPositiveAreaBuffer.internalBuffer);
            break;
        case FragmentBufferType::zeroDBRelativePositionBuffer:
            buffers.push_back(zeroDBRelativePositionBuffer.internalBuffer);
            break;
        }
    }
    return buffers;
}

} // namespace QuarnUI::LevelMeter
