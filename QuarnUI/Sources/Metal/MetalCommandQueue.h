#pragma once

#include "QuarnUI/Sources/Metal/MetalCommandBuffer.h"

#include <cstdint>
#include <memory>

namespace QuarnUI
{

// Runs committed command buffers one after the other, on the committing
// (message) thread. A committed buffer has completed when commit returns, so a
// frame's buffer writes never meet an earlier pass still reading them.
class MetalCommandQueue
{
public:
    std::unique_ptr<MetalCommandBuffer> commandBuffer()
    {
        return std::make_unique<MetalCommandBuffer>(*this);
    }

    std::int64_t numCommittedBuffers() const noexcept { return committed; }

private:
    friend class MetalCommandBuffer;
    void execute(MetalCommandBuffer& buffer);

    std::int64_t committed = 0;
};

} // namespace QuarnUI
