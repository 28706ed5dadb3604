/*
 * Records and runs frames on the processor. An encoder collects draws, each with its current
 * pipeline and a copy of the buffer bindings, into a Pass. endEncoding appends that pass to its
 * command buffer. commit hands the buffer to its queue, which runs every pass into its attachment
 * image before returning. A buffer runs once, going from notEnqueued through scheduled to
 * completed inside commit.
 */
#include "QuarnUI/Sources/Metal/MetalCommandBuffer.h"

#include "QuarnUI/Sources/Metal/MetalCommandQueue.h"
#include "QuarnUI/Sources/Metal/MetalRenderTarget.h"

namespace QuarnUI
{

std::optional<MetalRenderCommandEncoder>
MetalCommandBuffer::renderCommandEncoder(const MetalRenderPassDescriptor& descriptor)
{
    const auto& texture = descriptor.colorAttachment0.texture;
    // Only a valid ARGB image is drawn into; any other image yields no encoder.
    if (!texture.isValid() || texture.getFormat() != juce::Image::ARGB)
        return std::nullopt;
    return MetalRenderCommandEncoder(*this, descriptor.colorAttachment0);
}

void MetalCommandBuffer::commit()
{
    if (currentStatus != Status::notEnqueued)
        return;
    owner.execute(*this);
}

void MetalRenderCommandEncoder::setVertexBuffer(std::shared_ptr<MetalBuffer> buffer, std::size_t offset,
                                                int index)
{
    // Indices outside 0 to maxBuffersPerStage − 1 are dropped without notice.
    if (index >= 0 && index < MetalResourceBindings::maxBuffersPerStage)
        bindings.vertexBuffers[static_cast<std::size_t>(index)] = {std::move(buffer), offset};
}

void MetalRenderCommandEncoder::setFragmentBuffer(std::shared_ptr<MetalBuffer> buffer, std::size_t offset,
                                                  int index)
{
    if (index >= 0 && index < MetalResourceBindings::maxBuffersPerStage)
        bindings.fragmentBuffers[static_cast<std::size_t>(index)] = {std::move(buffer), offset};
}

void MetalRenderCommandEncoder::drawPrimitives(MetalPrimitiveType type, std::int64_t vertexStart,
                                               std::int64_t vertexCount)
{
    // A draw made before a pipeline is set, or after endEncoding, is dropped. Each draw stores its
    // own copy of the bindings, so later buffer changes leave it as it was.
    if (ended || pipelineState == nullptr)
        return;
    pass.draws.push_back({pipelineState, bindings, type, vertexStart, vertexCount});
}

void MetalRenderCommandEncoder::endEncoding()
{
    if (ended)
        return;
    ended = true;
    // A pass that is never ended never reaches the buffer and so is never run.
    target->encodedPasses.push_back(std::move(pass));
}

void MetalCommandQueue::execute(MetalCommandBuffer& buffer)
{
    buffer.currentStatus = MetalCommandBuffer::Status::scheduled;
    for (auto& pass : buffer.encodedPasses)
    {
        juce::Image::BitmapData data(pass.attachment.texture, juce::Image::BitmapData::readWrite);
        MetalRenderTarget target(data, pass.attachment.drawnArea);
        // Without a clear, the pass draws over the image's existing pixels.
        if (pass.attachment.loadAction == MetalLoadAction::clear)
            target.clear(pass.attachment.clearColor);
        for (const auto& draw : pass.draws)
            draw.pipelineState->draw(draw.buffers, draw.primitiveType, draw.vertexStart, draw.vertexCount,
                                     target);
    }
    buffer.currentStatus = MetalCommandBuffer::Status::completed;
    ++committed;
}

} // namespace QuarnUI
