/*
 * Two AudioBufferProvider fakes for tests of code that consumes buffers. ManualBufferProvider
 * sends whatever the test passes to publish and announce straight to its subjects, and can be
 * built without a channel-count publisher. TapFedProvider takes its count, rate and count
 * publisher from an ObjCAudioTapWrapper and makes buffers only when update is called. Both keep
 * the last published buffer as the current one.
 */
#pragma once

#include "JUCEWrappers/Swift/ObjCAudioBufferWrapper.h"
#include "QuarnAudio/Swift/ObjCAudioTapWrapper.h"
#include "QuarnBasics/Sources/AudioBufferProvider.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <memory>
#include <optional>

namespace kelvane::test
{

using JUCEWrappersSwift::ObjCAudioBufferWrapper;
using QuarnBasics::Int;

// Publishes the buffers and channel counts that the test hands it, on the thread
// that hands them.
class ManualBufferProvider : public QuarnBasics::AudioBufferProvider<ObjCAudioBufferWrapper>
{
public:
    // Passing nullopt gives an unknown channel count; announcesCounts false makes
    // numChannelsPublisher return nullopt instead of a publisher.
    explicit ManualBufferProvider(std::optional<Int> channels, bool announcesCounts = true)
        : count(channels), withCountPublisher(announcesCounts)
    {
    }

    std::optional<Int> numChannels() const override { return count; }
    std::optional<QuarnBasics::AnyPublisher<Int>> numChannelsPublisher() const override
    {
        if (!withCountPublisher)
            return std::nullopt;
        return counts.eraseToAnyPublisher();
    }
    std::optional<double> sampleRate() const override { return rate; }
    QuarnBasics::AnyPublisher<ObjCAudioBufferWrapper> audioBufferPublisher() const override
    {
        return buffers.eraseToAnyPublisher();
    }
    // optional::value throws std::bad_optional_access if nothing has been published yet.
    ObjCAudioBufferWrapper currentAudioBuffer() const override { return current.value(); }
    bool isActive() const override { return active; }

    void publish(const ObjCAudioBufferWrapper& buffer)
    {
        // Stored before sending, so a subscriber that reads currentAudioBuffer inside its callback
        // sees the new buffer.
        current = buffer;
        buffers.send(buffer);
    }
    void announce(Int channels)
    {
        // Stored before sending, for the same reason as in publish.
        count = channels;
        counts.send(channels);
    }

    // Left unset, so sampleRate reports nullopt until a test assigns it.
    std::optional<double> rate;
    bool active = true;

private:
    std::optional<Int> count;
    bool withCountPublisher;
    std::optional<ObjCAudioBufferWrapper> current;
    QuarnBasics::PassthroughSubject<ObjCAudioBufferWrapper> buffers;
    QuarnBasics::PassthroughSubject<Int> counts;
};

// Reads a tap wrapper the way the meters' reader does: update() takes whatever is
// readable (at least the minimum) into a new cleared buffer and publishes it; the
// channel count and its announcements are the tap's.
class TapFedProvider : public QuarnBasics::AudioBufferProvider<ObjCAudioBufferWrapper>
{
public:
    explicit TapFedProvider(std::shared_ptr<QuarnAudioSwift::ObjCAudioTapWrapper> tapToRead)
        : tap(std::move(tapToRead))
    {
    }

    std::optional<Int> numChannels() const override { return tap->numChannels(); }
    std::optional<QuarnBasics::AnyPublisher<Int>> numChannelsPublisher() const override
    {
        return tap->numChannelsPublisher();
    }
    std::optional<double> sampleRate() const override { return tap->sampleRate(); }
    QuarnBasics::AnyPublisher<ObjCAudioBufferWrapper> audioBufferPublisher() const override
    {
        return buffers.eraseToAnyPublisher();
    }
    ObjCAudioBufferWrapper currentAudioBuffer() const override { return current.value(); }
    bool isActive() const override { return true; }

    void update(Int acceptableMinReadableSize)
    {
        const auto readable = tap->readableSize();
        // Below the minimum nothing is read. Otherwise all readable samples are taken at once:
        // with a minimum of 512 and 1536 readable, one 1536-sample buffer is made.
        if (readable < acceptableMinReadableSize)
            return;
        auto buffer = ObjCAudioBufferWrapper::makeAndClearBuffer(tap->numChannels(), readable);
        // A failed read publishes nothing and leaves the previous current buffer in place.
        if (tap->readAndDiscardAudioSamples(buffer))
        {
            current = buffer;
            buffers.send(buffer);
        }
    }

private:
    std::shared_ptr<QuarnAudioSwift::ObjCAudioTapWrapper> tap;
    std::optional<ObjCAudioBufferWrapper> current;
    QuarnBasics::PassthroughSubject<ObjCAudioBufferWrapper> buffers;
};

} // namespace kelvane::test
