/*
 * Makes buffers and command queues. Each newBuffer is a new allocation, either copied from the
 * given bytes or zeroed.
 */
#include "QuarnUI/Sources/Metal/MetalDevice.h"

#include "QuarnUI/Sources/Metal/MetalCommandQueue.h"

#include <cstring>

namespace QuarnUI
{

std::shared_ptr<MetalBuffer> MetalDevice::newBuffer(const void* bytes, std::size_t length) const
{
    auto buffer = std::make_shared<MetalBuffer>(length);
    // For a zero length nothing is copied or cleared, even when bytes is non-null.
    if (length > 0)
    {
        if (bytes != nullptr)
            std::memcpy(buffer->contents(), bytes, length);
        else
            std::memset(buffer->contents(), 0, length);
    }
    return buffer;
}

std::shared_ptr<MetalCommandQueue> MetalDevice::newCommandQueue() const
{
    return std::make_shared<MetalCommandQueue>();
}

} // namespace QuarnUI
