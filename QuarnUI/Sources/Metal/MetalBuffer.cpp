#include "QuarnUI/Sources/Metal/MetalBuffer.h"

#include <new>

namespace QuarnUI
{

namespace
{
// Wide enough for any element the shaders read, and for vector loads.
constexpr std::align_val_t bufferAlignment{64};
} // namespace

MetalBuffer::MetalBuffer(std::size_t length)
    : numBytes(length),
      storage(static_cast<std::byte*>(::operator new(length == 0 ? 1 : length, bufferAlignment)))
{
}

void MetalBuffer::AlignedDelete::operator()(std::byte* p) const noexcept
{
    ::operator delete(p, bufferAlignment);
}

} // namespace QuarnUI
