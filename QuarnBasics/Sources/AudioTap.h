#pragma once

#include "QuarnBasics/Sources/AudioBufferTraits.h"
#include "QuarnBasics/Sources/NumChannelsProvider.h"

#include <juce_core/juce_core.h>

#include <concepts>

namespace QuarnBasics
{

// What identifies a tap: comparable for equality, with a text form.
template <typename T>
concept TapIdentifier = std::equality_comparable<T> && requires(const T& id)
{
    {
        id.toString()
        } -> std::convertible_to<juce::String>;
};

// Audio that can be read out of a running engine, oldest samples first.
template <AudioBufferType Buffer, TapIdentifier IDType> class AudioTap : public virtual NumChannelsProvider
{
public:
    using BufferType = Buffer;
    using IdentifierType = IDType;

    virtual IDType id() const = 0;
    // Samples per channel that can be read now.
    virtual Int readableSize() const = 0;
    // Hz.
    virtual double sampleRate() const = 0;
    // Fills the buffer with its numSamples oldest readable samples per channel and
    // removes them from the tap; false, reading nothing, when fewer are readable
    // or the tap is gone.
    virtual bool readAndDiscardAudioSamples(Buffer& buffer) = 0;
    // Drops that many samples per channel unread.
    virtual void discardAudioSamples(Int size) = 0;
};

} // namespace QuarnBasics
