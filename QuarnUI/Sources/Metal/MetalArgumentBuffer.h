#pragma once

#include "QuarnUI/Sources/Metal/MetalBuffer.h"
#include "QuarnUI/Sources/Metal/MetalGlobals.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace QuarnUI
{

// Several buffers gathered behind one: the holder's buffer lists each member's
// address and length, in member order. The renderers bind every buffer
// directly and use none of these.
class MetalArgumentBuffer
{
public:
    struct Descriptor
    {
        int index = 0;
    };

    struct Member
    {
        std::shared_ptr<MetalBuffer> buffer;
        Descriptor descriptor;
    };

    struct Entry
    {
        const void* address;
        std::uint64_t length;
    };

    explicit MetalArgumentBuffer(std::vector<Member> membersToEncode)
        : internalBuffer(MetalGlobals::device().newBuffer(nullptr, membersToEncode.size() * sizeof(Entry))),
          members(std::move(membersToEncode))
    {
        auto* entries = static_cast<Entry*>(internalBuffer->contents());
        for (std::size_t i = 0; i < members.size(); ++i)
            entries[i] = {members[i].buffer != nullptr ? members[i].buffer->contents() : nullptr,
                          members[i].buffer != nullptr ? members[i].buffer->length() : 0};
    }

    const std::shared_ptr<MetalBuffer> internalBuffer;
    const std::vector<Member> members;
};

} // namespace QuarnUI
