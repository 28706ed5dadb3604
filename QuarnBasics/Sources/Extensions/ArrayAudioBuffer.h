#pragma once

#include "Platform/Precondition.h"
#include "Platform/VectorOperations.h"
#include "QuarnBasics/Sources/AudioBufferTraits.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

// A float vector is a channel, and a vector of float vectors (one per channel) is
// a buffer. Its sample count is the first channel's length; the level queries take
// the largest absolute sample (a peak level, as the framework's buffers give it:
// negative samples count) and the root mean square of a range.
namespace QuarnBasics
{

namespace detail
{

inline void requireSampleRange(Int channelLength, Int startSample, Int numSamples)
{
    KELVANE_PRECONDITION(numSamples >= 1, "a level query needs at least one sample");
    KELVANE_PRECONDITION(startSample >= 0, "a level query cannot start before the first sample");
    KELVANE_PRECONDITION(startSample <= channelLength - numSamples,
                         "a level query cannot run past the channel");
}

// The level queries of any buffer whose traits give a checked sample range of a
// channel (`checkedRange`) and a channel count.
template <typename Traits, typename Buffer> struct RangeLevelQueries
{
    static float getMagnitude(const Buffer& buffer, Int channelIndex, Int startSample, Int numSamples)
    {
        const auto range = Traits::checkedRange(buffer, channelIndex, startSample, numSamples);
        return vdsp::maxmgv(range.data(), range.size());
    }

    static float getRMSLevel(const Buffer& buffer, Int channelIndex, Int startSample, Int numSamples)
    {
        const auto range = Traits::checkedRange(buffer, channelIndex, startSample, numSamples);
        return vdsp::rmsqv(range.data(), range.size());
    }

    // The largest of the per-channel levels; 0 without channels.
    static float getMagnitude(const Buffer& buffer, Int startSample, Int numSamples)
    {
        float level = 0.0f;
        for (Int c = 0; c < Traits::numChannels(buffer); ++c)
            level = std::max(level, getMagnitude(buffer, c, startSample, numSamples));
        return level;
    }
};

} // namespace detail

template <> struct ChannelAudioBufferTraits<std::vector<float>>
{
    static Int count(const std::vector<float>& channel) { return static_cast<Int>(channel.size()); }

    static float element(const std::vector<float>& channel, Int position)
    {
        KELVANE_PRECONDITION(position >= 0 && position < count(channel), "sample position out of range");
        return channel[static_cast<std::size_t>(position)];
    }

    template <typename F> static void withSamples(const std::vector<float>& channel, F&& body)
    {
        body(std::span<const float>(channel.data(), channel.size()));
    }
};

template <>
struct AudioBufferTraits<std::vector<std::vector<float>>>
    : detail::RangeLevelQueries<AudioBufferTraits<std::vector<std::vector<float>>>,
                                std::vector<std::vector<float>>>
{
    using Buffer = std::vector<std::vector<float>>;
    using Channel = std::vector<float>;

    static Int numChannels(const Buffer& buffer) { return static_cast<Int>(buffer.size()); }

    // The first channel's length; the others play no part.
    static Int numSamples(const Buffer& buffer)
    {
        return buffer.empty() ? 0 : static_cast<Int>(buffer.front().size());
    }

    static const Channel& channel(const Buffer& buffer, Int index)
    {
        KELVANE_PRECONDITION(index >= 0 && index < numChannels(buffer), "channel out of range");
        return buffer[static_cast<std::size_t>(index)];
    }

    static std::span<const float> checkedRange(const Buffer& buffer, Int channelIndex, Int startSample,
                                               Int numSamples)
    {
        const auto& samples = channel(buffer, channelIndex);
        detail::requireSampleRange(static_cast<Int>(samples.size()), startSample, numSamples);
        return std::span<const float>(samples).subspan(static_cast<std::size_t>(startSample),
                                                       static_cast<std::size_t>(numSamples));
    }
};

} // namespace QuarnBasics
