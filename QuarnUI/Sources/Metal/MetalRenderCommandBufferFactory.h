/*
 * Builds one renderer's per-frame command buffer, with a pipeline state made once in the
 * constructor from the Shader kind. drawFrame takes the view's drawable and points the
 * descriptor's colour attachment at its texture and drawn-area record. It encodes through
 * makeAndEncode and encode, then empties those two fields before committing and presenting. encode
 * binds each stage's buffer list in list order. The buffer set is shared and public, so callers
 * can change it between frames.
 */
#pragma once

#include "QuarnUI/Sources/Metal/MetalCommandBuffer.h"
#include "QuarnUI/Sources/Metal/MetalGlobals.h"
#include "QuarnUI/Sources/Metal/MetalRenderPipeline.h"
#include "QuarnUI/Sources/Metal/MetalRenderResourceBuffers.h"
#include "QuarnUI/Sources/Metal/MetalView.h"

#include <concepts>
#include <cstdint>
#include <memory>

namespace QuarnUI
{

// One renderer's pass: its pipeline, its buffers, what it draws.
template <ShaderDefinition Shader, std::derived_from<MetalRenderResourceBuffers> Buffers>
class MetalRenderCommandBufferFactory
{
public:
    MetalRenderCommandBufferFactory(std::int64_t numVerticesToDraw, MetalPrimitiveType primitive,
                                    std::shared_ptr<Buffers> buffers)
        : renderPipelineState(MetalRenderPipeline::createState<Shader>(MetalGlobals::device())),
          resourceBuffers(std::move(buffers)), numVertices(numVerticesToDraw), primitiveType(primitive)
    {
    }

    // A command buffer with the pass encoded, not yet committed; none when no
    // encoder could be made for the descriptor.
    std::unique_ptr<MetalCommandBuffer> makeAndEncode(const MetalRenderPassDescriptor& descriptor) const
    {
        auto commandBuffer = MetalGlobals::commandQueue().commandBuffer();
        if (commandBuffer == nullptr || !encode(*commandBuffer, descriptor))
            return nullptr;
        return commandBuffer;
    }

    // The frame after the buffer update: a drawable, the pass into it, commit
    // and present. A missing drawable or encoder skips the frame.
    bool drawFrame(MetalView& view, MetalRenderPassDescriptor& descriptor) const
    {
        auto drawable = view.currentDrawable();
        if (!drawable.has_value())
            return false;
        descriptor.colorAttachment0.texture = drawable->texture;
        descriptor.colorAttachment0.drawnArea = drawable->drawnArea;
        auto commandBuffer = makeAndEncode(descriptor);
        // Emptied straight after encoding, whether or not it succeeded, so the descriptor does not
        // keep this drawable's image or drawn-area pointer into the next frame.
        descriptor.colorAttachment0.texture = {};
        descriptor.colorAttachment0.drawnArea = nullptr;
        if (commandBuffer == nullptr)
            return false;
        commandBuffer->commit();
        // The present is only requested once this buffer has been scheduled, so it follows the
        // encoded pass.
        commandBuffer->waitUntilScheduled();
        // 1.0 / 30.0 keeps each drawable on screen for at least a thirtieth of a second, about 30
        // presents per second at most.
        drawable->presentAfterMinimumDuration(1.0 / 30.0);
        return true;
    }

private:
    std::shared_ptr<const MetalRenderPipelineState> renderPipelineState;

    bool encode(MetalCommandBuffer& commandBuffer, const MetalRenderPassDescriptor& descriptor) const
    {
        auto encoder = commandBuffer.renderCommandEncoder(descriptor);
        if (!encoder.has_value())
            return false;
        // With culling off, triangles of either winding are drawn.
        encoder->setCullMode(MetalCullMode::none);
        encoder->setRenderPipelineState(renderPipelineState);
        int index = 0;
        // Each buffer is moved out of the freshly returned vector, and index starts from 0 for
        // each stage, so list position n binds at index n.
        for (auto& buffer : resourceBuffers->buffersToVertexShader())
            encoder->setVertexBuffer(std::move(buffer), 0, index++);
        index = 0;
        for (auto& buffer : resourceBuffers->buffersToFragmentShader())
            encoder->setFragmentBuffer(std::move(buffer), 0, index++);
        // Draws numVertices vertices starting at vertex 0, with the primitive type fixed at
        // construction.
        encoder->drawPrimitives(primitiveType, 0, numVertices);
        encoder->endEncoding();
        return true;
    }

public:
    const std::shared_ptr<Buffers> resourceBuffers;
    const std::int64_t numVertices;
    const MetalPrimitiveType primitiveType;
};

} // namespace QuarnUI
