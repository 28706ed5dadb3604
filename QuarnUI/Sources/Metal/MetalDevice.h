#pragma once

#include "QuarnUI/Sources/Metal/MetalBuffer.h"

#include <cstddef>
#include <memory>

namespace QuarnUI
{

class MetalCommandQueue;

// The drawing device: the processor itself. It makes the buffers every
// renderer reads and the queue every frame is committed through.
class MetalDevice
{
public:
    // A buffer of that length holding a copy of the bytes (zeros when bytes is null).
    std::shared_ptr<MetalBuffer> newBuffer(const void* bytes, std::size_t length) const;
    std::shared_ptr<MetalCommandQueue> newCommandQueue() const;
};

} // namespace QuarnUI
