#pragma once

#include "Platform/Precondition.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

// The two buffer records of the host audio platform, as plain structs of our own:
// one run of samples, and a list of such runs (one per channel).
namespace coreaudio
{

struct AudioBuffer
{
    std::uint32_t mNumberChannels = 1; // interleaved channels in mData
    std::uint32_t mDataByteSize = 0;
    void* mData = nullptr;
};

// A header followed by mNumberBuffers records. Made only by allocate(), which
// reserves room for the records after the header; reach the records through
// UnsafeMutableAudioBufferListPointer.
struct AudioBufferList
{
    std::uint32_t mNumberBuffers = 0;
    AudioBuffer mBuffers[1];

    struct Deleter
    {
        void operator()(AudioBufferList* list) const noexcept
        {
            if (list != nullptr)
            {
                list->~AudioBufferList();
                ::operator delete(static_cast<void*>(list));
            }
        }
    };
    using Owner = std::unique_ptr<AudioBufferList, Deleter>;

    // A list of maximumBuffers empty records; the caller owns it.
    static Owner allocate(std::size_t maximumBuffers)
    {
        KELVANE_PRECONDITION(maximumBuffers <= UINT32_MAX, "too many buffers for one list");
        const auto records = maximumBuffers == 0 ? std::size_t{1} : maximumBuffers;
        const auto bytes = offsetof(AudioBufferList, mBuffers) + records * sizeof(AudioBuffer);
        void* storage = ::operator new(std::max(bytes, sizeof(AudioBufferList)));
        auto* list = new (storage) AudioBufferList();
        auto* first = reinterpret_cast<std::byte*>(list) + offsetof(AudioBufferList, mBuffers);
        for (std::size_t i = 0; i < records; ++i)
            new (first + i * sizeof(AudioBuffer)) AudioBuffer();
        list->mNumberBuffers = static_cast<std::uint32_t>(maximumBuffers);
        return Owner(list);
    }
};

// A view of a buffer list as a collection of its records; it owns nothing.
class UnsafeMutableAudioBufferListPointer
{
public:
    explicit UnsafeMutableAudioBufferListPointer(AudioBufferList* list) noexcept : unsafeMutablePointer(list)
    {
    }

    std::size_t count() const noexcept
    {
        return unsafeMutablePointer == nullptr ? 0 : unsafeMutablePointer->mNumberBuffers;
    }

    AudioBuffer& operator[](std::size_t index) const
    {
        KELVANE_PRECONDITION(index < count(), "buffer index out of range");
        return records()[index];
    }

    AudioBuffer* begin() const noexcept { return records(); }
    AudioBuffer* end() const noexcept { return records() + count(); }

    AudioBufferList* unsafeMutablePointer;

private:
    AudioBuffer* records() const noexcept
    {
        if (unsafeMutablePointer == nullptr)
            return nullptr;
        return std::launder(reinterpret_cast<AudioBuffer*>(
            reinterpret_cast<std::byte*>(unsafeMutablePointer) + offsetof(AudioBufferList, mBuffers)));
    }
};

} // namespace coreaudio
