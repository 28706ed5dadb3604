#pragma once

#include "Platform/CoreAudioTypes.h"
#include "Platform/Precondition.h"
#include "QuarnBasics/Sources/AudioBufferTraits.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A buffer record is a channel of mDataByteSize / 4 float samples at mData.
// Single samples are reached only in a record of one channel that has data; the
// whole-run views ignore the interleaved channel count.
namespace QuarnBasics
{

namespace detail
{

inline Int recordSampleCount(const coreaudio::AudioBuffer& record)
{
    return static_cast<Int>(record.mDataByteSize / sizeof(float));
}

inline float* recordSample(const coreaudio::AudioBuffer& record, Int position)
{
    KELVANE_PRECONDITION(record.mNumberChannels == 1,
                         "a record of interleaved channels has no single samples");
    KELVANE_PRECONDITION(position >= 0 && position < recordSampleCount(record),
                         "sample position out of range");
    KELVANE_PRECONDITION(record.mData != nullptr, "a record without data has no samples");
    return static_cast<float*>(record.mData) + position;
}

inline std::span<float> recordSamples(const coreaudio::AudioBuffer& record)
{
    const auto count = static_cast<std::size_t>(recordSampleCount(record));
    if (count == 0)
        return {};
    KELVANE_PRECONDITION(record.mData != nullptr, "a record without data has no samples");
    return std::span<float>(static_cast<float*>(record.mData), count);
}

} // namespace detail

template <> struct ChannelAudioBufferTraits<coreaudio::AudioBuffer>
{
    static Int count(const coreaudio::AudioBuffer& record) { return detail::recordSampleCount(record); }

    static float element(const coreaudio::AudioBuffer& record, Int position)
    {
        return *detail::recordSample(record, position);
    }

    template <typename F> static void withSamples(const coreaudio::AudioBuffer& record, F&& body)
    {
        const auto samples = detail::recordSamples(record);
        body(std::span<const float>(samples.data(), samples.size()));
    }
};

// Writes sample `position` of a record (same limits as reading it).
inline void setSampleAt(const coreaudio::AudioBuffer& record, Int position, float value)
{
    *detail::recordSample(record, position) = value;
}

// Calls body with a writable view of all of a record's samples.
template <typename F> void withMutableSamples(const coreaudio::AudioBuffer& record, F&& body)
{
    body(detail::recordSamples(record));
}

// A record over the caller's samples: one channel, no copy. It stays valid while
// the vector is neither resized nor destroyed.
inline coreaudio::AudioBuffer makeAudioBuffer(std::vector<float>& mutating)
{
    KELVANE_PRECONDITION(mutating.size() <= UINT32_MAX / sizeof(float), "too many samples for one record");
    coreaudio::AudioBuffer record;
    record.mNumberChannels = 1;
    record.mDataByteSize = static_cast<std::uint32_t>(mutating.size() * sizeof(float));
    record.mData = mutating.data();
    return record;
}

} // namespace QuarnBasics
