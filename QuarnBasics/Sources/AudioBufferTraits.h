#pragma once

#include "QuarnBasics/Sources/AudioBuffer.h"

#include <concepts>
#include <memory>

// How generic code (kernels, utilities) reaches any kind of multichannel buffer:
// a class that implements AudioBuffer, or a plain form that the vocabulary makes
// usable as one (see Extensions/). Each kind specialises AudioBufferTraits with
//   using Channel = ...;                       // a ChannelAudioBufferType
//   static Int numChannels(const B&);
//   static Int numSamples(const B&);
//   static Channel-or-reference channel(const B&, Int index);
//   static float getMagnitude(const B&, Int startSample, Int numSamples);
//   static float getMagnitude(const B&, Int channel, Int startSample, Int numSamples);
//   static float getRMSLevel(const B&, Int channel, Int startSample, Int numSamples);
namespace QuarnBasics
{

template <typename B> struct AudioBufferTraits;

template <typename B>
concept AudioBufferType = ChannelAudioBufferType<typename AudioBufferTraits<B>::Channel> &&
    requires(const B& buffer, Int index)
{
    {
        AudioBufferTraits<B>::numChannels(buffer)
        } -> std::convertible_to<Int>;
    {
        AudioBufferTraits<B>::numSamples(buffer)
        } -> std::convertible_to<Int>;
    AudioBufferTraits<B>::channel(buffer, index);
    {
        AudioBufferTraits<B>::getMagnitude(buffer, index, index)
        } -> std::convertible_to<float>;
    {
        AudioBufferTraits<B>::getMagnitude(buffer, index, index, index)
        } -> std::convertible_to<float>;
    {
        AudioBufferTraits<B>::getRMSLevel(buffer, index, index, index)
        } -> std::convertible_to<float>;
};

template <typename B>
requires std::derived_from<B, AudioBuffer<typename B::ChannelType>>
struct AudioBufferTraits<B>
{
    using Channel = typename B::ChannelType;

    static Int numChannels(const B& buffer) { return buffer.numChannels(); }
    static Int numSamples(const B& buffer) { return buffer.numSamples(); }
    static Channel channel(const B& buffer, Int index) { return buffer.element(index); }
    static float getMagnitude(const B& buffer, Int startSample, Int numSamples)
    {
        return buffer.getMagnitude(startSample, numSamples);
    }
    static float getMagnitude(const B& buffer, Int channelIndex, Int startSample, Int numSamples)
    {
        return buffer.getMagnitude(channelIndex, startSample, numSamples);
    }
    static float getRMSLevel(const B& buffer, Int channelIndex, Int startSample, Int numSamples)
    {
        return buffer.getRMSLevel(channelIndex, startSample, numSamples);
    }
};

// Buffers held by shared pointer, as reference-type buffers are.
template <typename B>
requires AudioBufferType<B>
struct AudioBufferTraits<std::shared_ptr<B>>
{
    using Channel = typename AudioBufferTraits<B>::Channel;
    using Inner = AudioBufferTraits<B>;

    static Int numChannels(const std::shared_ptr<B>& buffer) { return Inner::numChannels(*buffer); }
    static Int numSamples(const std::shared_ptr<B>& buffer) { return Inner::numSamples(*buffer); }
    static decltype(auto) channel(const std::shared_ptr<B>& buffer, Int index)
    {
        return Inner::channel(*buffer, index);
    }
    static float getMagnitude(const std::shared_ptr<B>& buffer, Int startSample, Int numSamples)
    {
        return Inner::getMagnitude(*buffer, startSample, numSamples);
    }
    static float getMagnitude(const std::shared_ptr<B>& buffer, Int channelIndex, Int startSample,
                              Int numSamples)
    {
        return Inner::getMagnitude(*buffer, channelIndex, startSample, numSamples);
    }
    static float getRMSLevel(const std::shared_ptr<B>& buffer, Int channelIndex, Int startSample,
                             Int numSamples)
    {
        return Inner::getRMSLevel(*buffer, channelIndex, startSample, numSamples);
    }
};

template <AudioBufferType B> Int numChannels(const B& buffer)
{
    return AudioBufferTraits<B>::numChannels(buffer);
}

template <AudioBufferType B> Int numSamples(const B& buffer)
{
    return AudioBufferTraits<B>::numSamples(buffer);
}

template <AudioBufferType B> decltype(auto) channelAt(const B& buffer, Int index)
{
    return AudioBufferTraits<B>::channel(buffer, index);
}

template <AudioBufferType B> float getMagnitude(const B& buffer, Int startSample, Int numSamples)
{
    return AudioBufferTraits<B>::getMagnitude(buffer, startSample, numSamples);
}

template <AudioBufferType B> float getMagnitude(const B& buffer, Int channel, Int startSample, Int numSamples)
{
    return AudioBufferTraits<B>::getMagnitude(buffer, channel, startSample, numSamples);
}

template <AudioBufferType B> float getRMSLevel(const B& buffer, Int channel, Int startSample, Int numSamples)
{
    return AudioBufferTraits<B>::getRMSLevel(buffer, channel, startSample, numSamples);
}

} // namespace QuarnBasics

// The plain forms that serve as buffers everywhere the vocabulary is used.
#include "QuarnBasics/Sources/Extensions/ArrayAudioBuffer.h"
#include "QuarnBasics/Sources/Extensions/AudioBufferListAudioBuffer.h"
#include "QuarnBasics/Sources/Extensions/CoreAudioAudioBuffer.h"
