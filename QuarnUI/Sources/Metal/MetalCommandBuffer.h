#pragma once

#include "QuarnUI/Sources/Metal/MetalRenderPassDescriptor.h"
#include "QuarnUI/Sources/Metal/MetalRenderPipelineState.h"
#include "QuarnUI/Sources/Metal/MetalResourceBindings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace QuarnUI
{

class MetalCommandQueue;
class MetalRenderCommandEncoder;

// The passes of one frame, recorded by encoders and run when committed.
class MetalCommandBuffer
{
public:
    enum class Status
    {
        notEnqueued,
        scheduled,
        completed,
    };

    struct DrawCall
    {
        std::shared_ptr<const MetalRenderPipelineState> pipelineState;
        MetalResourceBindings buffers;
        MetalPrimitiveType primitiveType = MetalPrimitiveType::triangleStrip;
        std::int64_t vertexStart = 0;
        std::int64_t vertexCount = 0;
    };

    struct Pass
    {
        MetalRenderPassColorAttachment attachment;
        std::vector<DrawCall> draws;
    };

    explicit MetalCommandBuffer(MetalCommandQueue& queue) : owner(queue) {}

    // An encoder for one pass into the descriptor's first colour attachment;
    // none when that attachment has no image to draw into.
    std::optional<MetalRenderCommandEncoder>
    renderCommandEncoder(const MetalRenderPassDescriptor& descriptor);

    // Hands the buffer to its queue, which runs the passes in commit order.
    void commit();
    void waitUntilScheduled() const {}
    void waitUntilCompleted() const {}
    Status status() const noexcept { return currentStatus; }

    const std::vector<Pass>& passes() const noexcept { return encodedPasses; }

private:
    friend class MetalRenderCommandEncoder;
    friend class MetalCommandQueue;

    MetalCommandQueue& owner;
    std::vector<Pass> encodedPasses;
    Status currentStatus = Status::notEnqueued;
};

// Records one pass: pipeline, buffers bound by index, draws.
class MetalRenderCommandEncoder
{
public:
    MetalRenderCommandEncoder(MetalCommandBuffer& commandBuffer, MetalRenderPassColorAttachment attachment)
        : target(&commandBuffer)
    {
        pass.attachment = std::move(attachment);
    }

    void setCullMode(MetalCullMode mode) { cullMode = mode; }
    void setRenderPipelineState(std::shared_ptr<const MetalRenderPipelineState> state)
    {
        pipelineState = std::move(state);
    }
    void setVertexBuffer(std::shared_ptr<MetalBuffer> buffer, std::size_t offset, int index);
    void setFragmentBuffer(std::shared_ptr<MetalBuffer> buffer, std::size_t offset, int index);
    void drawPrimitives(MetalPrimitiveType type, std::int64_t vertexStart, std::int64_t vertexCount);
    void endEncoding();

    MetalCullMode getCullMode() const noexcept { return cullMode; }

private:
    MetalCommandBuffer* target;
    MetalCommandBuffer::Pass pass;
    std::shared_ptr<const MetalRenderPipelineState> pipelineState;
    MetalResourceBindings bindings;
    MetalCullMode cullMode = MetalCullMode::back;
    bool ended = false;
};

} // namespace QuarnUI
