#pragma once

#include "Platform/Precondition.h"
#include "Platform/VectorOperations.h"
#include "QuarnBasics/Sources/AudioBufferTraits.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

// Channel mixing and sanity checks of buffers on their way to the meters.
namespace QuarnBasics::AudioBufferUtils
{

// The per-sample mean of the channels: numSamples values, zeros without channels.
// A channel shorter than the buffer counts as silent past its end.
template <AudioBufferType B> std::vector<float> sumChannels(const B& buffer)
{
    const auto n = numSamples(buffer);
    const auto c = numChannels(buffer);
    KELVANE_PRECONDITION(n >= 0 && c >= 0, "counts cannot be negative");
    std::vector<float> result(static_cast<std::size_t>(n), 0.0f);
    if (c == 0)
        return result;

    const float factor = 1.0f / static_cast<float>(c);
    for (Int i = 0; i < c; ++i)
    {
        const auto& channel = channelAt(buffer, i);
        using Channel = std::decay_t<decltype(channel)>;
        if constexpr (ContiguousChannelAudioBufferType<Channel>)
        {
            withSamples(channel,
                        [&](std::span<const float> samples)
                        {
                            const auto length = std::min(samples.size(), result.size());
                            vdsp::vsma(samples.data(), factor, result.data(), result.data(), length);
                        });
        }
        else
        {
            const auto length = std::min(sampleCount(channel), n);
            for (Int s = 0; s < length; ++s)
                result[static_cast<std::size_t>(s)] += sampleAt(channel, s) * factor;
        }
    }
    return result;
}

// True when every sample is finite and at most the limit in magnitude.
template <ChannelAudioBufferType C>
bool validateChannelAudioBuffer(const C& channel, float acceptableMaxAmplitude)
{
    const auto acceptable = [acceptableMaxAmplitude](float sample)
    { return std::isfinite(sample) && !(std::abs(sample) > acceptableMaxAmplitude); };

    if constexpr (ContiguousChannelAudioBufferType<C>)
    {
        bool valid = true;
        withSamples(channel, [&](std::span<const float> samples)
                    { valid = std::all_of(samples.begin(), samples.end(), acceptable); });
        return valid;
    }
    else
    {
        for (Int s = 0; s < sampleCount(channel); ++s)
            if (!acceptable(sampleAt(channel, s)))
                return false;
        return true;
    }
}

// True when every channel passes with the limit 100.
template <AudioBufferType B> bool validateAudioBuffer(const B& buffer)
{
    for (Int i = 0; i < numChannels(buffer); ++i)
        if (!validateChannelAudioBuffer(channelAt(buffer, i), 100.0f))
            return false;
    return true;
}

template <AudioBufferType B> bool validate(const B& buffer)
{
    return validateAudioBuffer(buffer);
}

// numChannels channels of numSamples zeros.
inline std::vector<std::vector<float>> makeZeros(Int numChannels, Int numSamples)
{
    KELVANE_PRECONDITION(numChannels >= 0 && numSamples >= 0, "counts cannot be negative");
    return std::vector<std::vector<float>>(static_cast<std::size_t>(numChannels),
                                           std::vector<float>(static_cast<std::size_t>(numSamples), 0.0f));
}

} // namespace QuarnBasics::AudioBufferUtils
