#pragma once

#include "Platform/CoreAudioTypes.h"
#include "Platform/Precondition.h"
#include "Platform/VectorOperations.h"
#include "QuarnBasics/Sources/AudioBufferTraits.h"
#include "QuarnBasics/Sources/Extensions/ArrayAudioBuffer.h"
#include "QuarnBasics/Sources/Extensions/CoreAudioAudioBuffer.h"

#include <cstddef>
#include <span>
#include <vector>

// A buffer list is a buffer whose channels are its records; its sample count is
// that of the first record. The level queries work as for a vector of channels.
namespace QuarnBasics
{

template <>
struct AudioBufferTraits<coreaudio::UnsafeMutableAudioBufferListPointer>
    : detail::RangeLevelQueries<AudioBufferTraits<coreaudio::UnsafeMutableAudioBufferListPointer>,
                                coreaudio::UnsafeMutableAudioBufferListPointer>
{
    using List = coreaudio::UnsafeMutableAudioBufferListPointer;
    using Channel = coreaudio::AudioBuffer;

    static Int numChannels(const List& list) { return static_cast<Int>(list.count()); }

    static Int numSamples(const List& list)
    {
        return list.count() == 0 ? 0 : detail::recordSampleCount(list[0]);
    }

    static Channel& channel(const List& list, Int index)
    {
        KELVANE_PRECONDITION(index >= 0 && index < numChannels(list), "channel out of range");
        return list[static_cast<std::size_t>(index)];
    }

    static std::span<const float> checkedRange(const List& list, Int channelIndex, Int startSample,
                                               Int numSamples)
    {
        const auto samples = detail::recordSamples(channel(list, channelIndex));
        detail::requireSampleRange(static_cast<Int>(samples.size()), startSample, numSamples);
        return std::span<const float>(samples.data() + startSample, static_cast<std::size_t>(numSamples));
    }
};

// A list with one record per channel of the caller's samples (no copy); the records
// stay valid while the vectors are neither resized nor destroyed. The caller owns
// the list.
inline coreaudio::AudioBufferList::Owner allocateAudioBufferList(std::vector<std::vector<float>>& mutating)
{
    auto list = coreaudio::AudioBufferList::allocate(mutating.size());
    coreaudio::UnsafeMutableAudioBufferListPointer records(list.get());
    for (std::size_t i = 0; i < mutating.size(); ++i)
        records[i] = makeAudioBuffer(mutating[i]);
    return list;
}

} // namespace QuarnBasics
