#pragma once

#include "QuarnUI/Sources/Metal/MetalBuffer.h"

#include <memory>
#include <vector>

namespace QuarnUI
{

// A renderer's buffer set. The buffer at position i of a list is bound at index
// i of its stage; a renderer builds the lists from its fixed lists of buffer
// kinds, so a kind's index is its declared value.
class MetalRenderResourceBuffers
{
public:
    virtual ~MetalRenderResourceBuffers() = default;

    virtual std::vector<std::shared_ptr<MetalBuffer>> buffersToVertexShader() const = 0;
    virtual std::vector<std::shared_ptr<MetalBuffer>> buffersToFragmentShader() const = 0;
};

} // namespace QuarnUI
