#pragma once

#include <cstddef>
#include <memory>

namespace QuarnUI
{

// A block of memory that the processor writes and the rasteriser reads in place
// (shared storage, so nothing is copied between the two).
class MetalBuffer
{
public:
    explicit MetalBuffer(std::size_t length);

    MetalBuffer(const MetalBuffer&) = delete;
    MetalBuffer& operator=(const MetalBuffer&) = delete;

    void* contents() noexcept { return storage.get(); }
    const void* contents() const noexcept { return storage.get(); }
    std::size_t length() const noexcept { return numBytes; }

private:
    struct AlignedDelete
    {
        void operator()(std::byte* p) const noexcept;
    };

    std::size_t numBytes;
    std::unique_ptr<std::byte, AlignedDelete> storage;
};

} // namespace QuarnUI
