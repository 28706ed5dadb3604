#pragma once

#include <cstddef>
#include <functional>
#include <span>

// Contiguous views of samples that the vector operations work on. A type that
// can hand out its samples as one run implements these.
namespace vdsp
{

class AccelerateBuffer
{
public:
    virtual ~AccelerateBuffer() = default;

    // Calls body with a view of all samples, valid during the call only.
    virtual void withUnsafeBufferPointer(const std::function<void(std::span<const float>)>& body) const = 0;
};

class AccelerateMutableBuffer : public virtual AccelerateBuffer
{
public:
    // Calls body with a writable view of all samples, valid during the call only.
    virtual void withUnsafeMutableBufferPointer(const std::function<void(std::span<float>)>& body) = 0;
};

} // namespace vdsp
