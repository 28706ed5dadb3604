#pragma once

#include "Platform/Precondition.h"
#include "QuarnBasics/Sources/AudioBufferProvider.h"
#include "QuarnBasics/Sources/AudioTap.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>

namespace QuarnUI
{

// Any tap whose buffers are of kind Buffer.
template <typename Tap, typename Buffer>
concept TapOf = QuarnBasics::AudioBufferType<Buffer> &&
    std::derived_from<Tap, QuarnBasics::AudioTap<Buffer, typename Tap::IdentifierType>>;

// Pulls audio out of one tap into new buffers and publishes each buffer it read.
// Every successful read publishes a new buffer object that the reader never
// writes to again, so subscribers may keep it.
//
// Message thread only, like the tap's reads. The tap's channel-count
// announcements are passed through as they come: on the thread that prepares the
// engine. Subscribers that touch interface state hop to the message thread.
template <typename Tap, typename Buffer>
requires TapOf<Tap, Buffer>
class TapReader : public QuarnBasics::ObservableObject,
                  public virtual QuarnBasics::AudioBufferProvider<Buffer>
{
public:
    using TapType = Tap;
    using BufferFactory = std::function<Buffer(QuarnBasics::Int numChannels, QuarnBasics::Int numSamples)>;

    // The first buffer is the factory's, made for the tap's channel count and
    // readable size now (silent with a factory of cleared buffers).
    TapReader(std::shared_ptr<Tap> tapToRead, BufferFactory factory)
        : bufferFactory(std::move(factory)), tap(requireTap(std::move(tapToRead))),
          currentBuffer(makeBuffer(), &this->objectWillChange)
    {
    }

    // Reads everything the tap holds, when that is at least the minimum, and
    // publishes it; subscribers receive it before this returns. A failed read
    // publishes nothing.
    void update(QuarnBasics::Int acceptableMinReadableSize)
    {
        if (tap == nullptr)
            return;
        if (tap->readableSize() < acceptableMinReadableSize)
            return;
        // Sized by a fresh reading, which may have grown since the test above.
        auto buffer = makeBuffer();
        if (tap->readAndDiscardAudioSamples(buffer))
            currentBuffer.set(std::move(buffer));
    }

    // Lets go of the tap for good; the last buffer stays current.
    void releaseTap() { tap = nullptr; }

    std::optional<double> sampleRate() const override
    {
        return tap != nullptr ? std::optional<double>(tap->sampleRate()) : std::nullopt;
    }
    // The current buffer at once, then every newly read one.
    QuarnBasics::AnyPublisher<Buffer> audioBufferPublisher() const override
    {
        return currentBuffer.publisher();
    }
    Buffer currentAudioBuffer() const override { return currentBuffer.get(); }
    bool isActive() const override { return tap != nullptr; }

    std::optional<QuarnBasics::Int> numChannels() const override
    {
        return tap != nullptr ? std::optional<QuarnBasics::Int>(tap->numChannels()) : std::nullopt;
    }
    std::optional<QuarnBasics::AnyPublisher<QuarnBasics::Int>> numChannelsPublisher() const override
    {
        if (tap == nullptr)
            return std::nullopt;
        return tap->numChannelsPublisher();
    }

    const std::shared_ptr<Tap>& currentTap() const noexcept { return tap; }

private:
    static std::shared_ptr<Tap> requireTap(std::shared_ptr<Tap> candidate)
    {
        KELVANE_PRECONDITION(candidate != nullptr, "a tap reader needs a tap");
        return candidate;
    }

    Buffer makeBuffer() const
    {
        if (tap == nullptr)
            return bufferFactory(0, 0);
        const auto channels = tap->numChannels();
        const auto samples = tap->readableSize();
        return bufferFactory(channels, samples);
    }

    BufferFactory bufferFactory;
    std::shared_ptr<Tap> tap;
    QuarnBasics::Published<Buffer> currentBuffer;
};

} // namespace QuarnUI
