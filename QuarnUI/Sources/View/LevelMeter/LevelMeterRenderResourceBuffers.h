/*
 * Declares the meter's buffer set: fixed geometry, per-channel bar positions, the channel count
 * and the gradient colours.
 */
#pragma once

#include "QuarnUI/Sources/Metal/MetalGradient.h"
#include "QuarnUI/Sources/Metal/MetalRenderResourceBuffers.h"
#include "QuarnUI/Sources/Metal/MetalResourceBuffer.h"

#include <cstdint>

namespace QuarnUI::LevelMeter
{

// The meter's buffers, made once per coordinator for one channel count.
class RenderResourceBuffers : public MetalRenderResourceBuffers
{
public:
    // The count sizes the per-channel buffers; both gradients become colour buffers.
    RenderResourceBuffers(std::int64_t numChannels, const MetalGradient& negativeAreagradation,
                          const MetalGradient& positiveAreaGradation);

    std::vector<std::shared_ptr<MetalBuffer>> buffersToVertexShader() const override;
    std::vector<std::shared_ptr<MetalBuffer>> buffersToFragmentShader() const override;

    // Coordinator writes the per-channel fields directly every frame.
    MetalResourceBuffer<float> vertexPositionBuffer;
    MetalResourceBuffer<float> texCoordBuffer;
    MetalResourceBuffer<float> peakHeightsBuffer;
    MetalResourceBuffer<float> rmsHeightsBuffer;
    MetalResourceBuffer<float> peakHoldHeightsBuffer;
    MetalResourceBuffer<std::int64_t> numChannelsBuffer;
    // The count these buffers were sized for; it never changes, so a different count needs a new
    // instance.
    const std::int64_t numChannels;
    MetalResourceBuffer<float> startColorOfNegativeAreaBuffer;
    MetalResourceBuffer<float> endColorOfNegativeAreaBuffer;
    MetalResourceBuffer<float> startColorOfPositiveAreaBuffer;
    MetalResourceBuffer<float> endColorOfPositiveAreaBuffer;
    MetalResourceBuffer<float> zeroDBRelativePositionBuffer;
};

} // namespace QuarnUI::LevelMeter
