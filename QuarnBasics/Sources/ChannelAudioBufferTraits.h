#pragma once

#include "Platform/AccelerateBuffer.h"
#include "QuarnBasics/Sources/ChannelAudioBuffer.h"

#include <concepts>
#include <cstddef>
#include <iterator>
#include <memory>
#include <span>
#include <utility>

// How generic code reaches the samples of any kind of channel: a class that
// implements ChannelAudioBuffer, or a plain form that the vocabulary makes usable
// as one (see Extensions/). Each kind specialises ChannelAudioBufferTraits with
//   static Int count(const C&);
//   static float element(const C&, Int position);
// and, when its samples lie in one run,
//   template <typename F> static void withSamples(const C&, F&& body); // body(std::span<const float>)
namespace QuarnBasics
{

template <typename C> struct ChannelAudioBufferTraits;

template <typename C>
concept ChannelAudioBufferType = requires(const C& channel, Int position)
{
    {
        ChannelAudioBufferTraits<C>::count(channel)
        } -> std::convertible_to<Int>;
    {
        ChannelAudioBufferTraits<C>::element(channel, position)
        } -> std::convertible_to<float>;
};

// A channel whose samples can be handed to the vector operations as one run.
template <typename C>
concept ContiguousChannelAudioBufferType = ChannelAudioBufferType<C> && requires(const C& channel)
{
    ChannelAudioBufferTraits<C>::withSamples(channel, [](std::span<const float>) {});
};

template <typename C>
requires std::derived_from<C, ChannelAudioBuffer>
struct ChannelAudioBufferTraits<C>
{
    static Int count(const C& channel) { return channel.count(); }
    static float element(const C& channel, Int position) { return channel.element(position); }

    template <typename F>
    requires std::derived_from<C, vdsp::AccelerateBuffer>
    static void withSamples(const C& channel, F&& body)
    {
        channel.withUnsafeBufferPointer([&body](std::span<const float> samples) { body(samples); });
    }
};

// Channels held by shared pointer, as reference-type channels are.
template <typename C>
requires ChannelAudioBufferType<C>
struct ChannelAudioBufferTraits<std::shared_ptr<C>>
{
    static Int count(const std::shared_ptr<C>& channel)
    {
        return ChannelAudioBufferTraits<C>::count(*channel);
    }
    static float element(const std::shared_ptr<C>& channel, Int position)
    {
        return ChannelAudioBufferTraits<C>::element(*channel, position);
    }

    template <typename F>
    requires ContiguousChannelAudioBufferType<C>
    static void withSamples(const std::shared_ptr<C>& channel, F&& body)
    {
        ChannelAudioBufferTraits<C>::withSamples(*channel, std::forward<F>(body));
    }
};

template <ChannelAudioBufferType C> Int sampleCount(const C& channel)
{
    return ChannelAudioBufferTraits<C>::count(channel);
}

template <ChannelAudioBufferType C> float sampleAt(const C& channel, Int position)
{
    return ChannelAudioBufferTraits<C>::element(channel, position);
}

template <ContiguousChannelAudioBufferType C, typename F> void withSamples(const C& channel, F&& body)
{
    ChannelAudioBufferTraits<C>::withSamples(channel, std::forward<F>(body));
}

} // namespace QuarnBasics

namespace QuarnBasics
{

// The samples of any channel as a range for iteration, read one by one through
// its traits (use withSamples for whole runs).
template <ChannelAudioBufferType C> class SampleRange
{
public:
    explicit SampleRange(const C& channelToRead) : channel(&channelToRead) {}

    class Iterator
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = float;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = float;

        Iterator() = default;
        Iterator(const C* owner, Int at) : channel(owner), position(at) {}

        float operator*() const { return sampleAt(*channel, position); }
        Iterator& operator++()
        {
            ++position;
            return *this;
        }
        Iterator operator++(int)
        {
            auto before = *this;
            ++position;
            return before;
        }
        Iterator& operator--()
        {
            --position;
            return *this;
        }
        Iterator operator--(int)
        {
            auto before = *this;
            --position;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b)
        {
            return a.channel == b.channel && a.position == b.position;
        }

    private:
        const C* channel = nullptr;
        Int position = 0;
    };

    Iterator begin() const { return Iterator(channel, 0); }
    Iterator end() const { return Iterator(channel, sampleCount(*channel)); }

private:
    const C* channel;
};

} // namespace QuarnBasics
