#pragma once

#include "Platform/Precondition.h"
#include "QuarnUI/Sources/Metal/MetalBuffer.h"
#include "QuarnUI/Sources/Metal/MetalGlobals.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

namespace QuarnUI
{

// Initial contents of `count` zero elements; a negative count gives none.
template <typename Element> std::vector<Element> zeroedElements(std::int64_t count)
{
    return std::vector<Element>(static_cast<std::size_t>(count > 0 ? count : 0), Element{});
}

// A typed buffer of a fixed element count, made once and then overwritten in
// place every frame.
template <typename Element> class MetalResourceBuffer
{
    static_assert(std::is_trivially_copyable_v<Element>);

public:
    explicit MetalResourceBuffer(std::span<const Element> initialData)
        : internalBuffer(MetalGlobals::device().newBuffer(initialData.data(), initialData.size_bytes())),
          numElements(static_cast<std::int64_t>(initialData.size()))
    {
    }

    explicit MetalResourceBuffer(const std::vector<Element>& initialData)
        : MetalResourceBuffer(std::span<const Element>(initialData))
    {
    }

    // Replaces the whole contents. A list of another length is a programming
    // error: the callers check lengths before they write.
    void update(std::span<const Element> data)
    {
        KELVANE_PRECONDITION(static_cast<std::int64_t>(data.size()) == numElements,
                             "a resource buffer is updated with exactly its own length");
        if (!data.empty())
            std::memcpy(internalBuffer->contents(), data.data(), data.size_bytes());
    }

    void update(const std::vector<Element>& data) { update(std::span<const Element>(data)); }

    std::span<const Element> contents() const
    {
        return {static_cast<const Element*>(internalBuffer->contents()),
                static_cast<std::size_t>(numElements)};
    }

    const std::shared_ptr<MetalBuffer> internalBuffer;
    const std::int64_t numElements;
};

} // namespace QuarnUI
