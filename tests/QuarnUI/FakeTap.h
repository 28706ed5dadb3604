/*
 * A scripted AudioTap for tests. Public fields set by the test decide the channel count, the
 * readable sample count, the rate and the sample values, and counters record size queries and read
 * attempts. readableSize grows the readable count by growthPerQuery after each call. A read fills
 * the whole buffer or fails, and a successful read consumes its length. announceChannels stores a
 * new count and sends it through the subject that numChannelsPublisher exposes.
 */
#pragma once

#include "QuarnBasics/Sources/AudioTap.h"
#include "QuarnBasics/Sources/Utils/AudioBufferUtils.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace kelvane::test
{

using QuarnBasics::Int;
using PlainBuffer = std::vector<std::vector<float>>;

// Ids compare equal exactly when their text is equal.
struct FakeTapId
{
    juce::String text;
    friend bool operator==(const FakeTapId&, const FakeTapId&) = default;
    juce::String toString() const { return text; }
};

// A tap whose counts and audio the test sets.
class FakeTap : public QuarnBasics::AudioTap<PlainBuffer, FakeTapId>
{
public:
    FakeTapId id() const override { return {"fake"}; }
    Int readableSize() const override
    {
        // The counter and readable are mutable because this query is const, yet it must record and
        // grow state.
        ++sizeQueries;
        // The audio thread keeps writing between two queries.
        const auto size = readable;
        readable += growthPerQuery;
        return size;
    }
    double sampleRate() const override { return rate; }
    bool readAndDiscardAudioSamples(PlainBuffer& buffer) override
    {
        ++readAttempts;
        const auto wanted = QuarnBasics::numSamples(buffer);
        // A read longer than what is readable fails without consuming anything, so nothing is ever
        // partly filled.
        if (failReads || wanted > readable)
            return false;
        for (std::size_t c = 0; c < buffer.size(); ++c)
            for (std::size_t i = 0; i < buffer[c].size(); ++i)
                buffer[c][i] = signal ? signal(static_cast<Int>(c), static_cast<Int>(i)) : level;
        readable -= wanted;
        return true;
    }
    // A discard larger than what is readable clamps the count at zero instead of making it
    // negative.
    void discardAudioSamples(Int size) override { readable -= std::min(size, readable); }

    Int numChannels() const override { return channels; }
    QuarnBasics::AnyPublisher<Int> numChannelsPublisher() const override
    {
        return counts.eraseToAnyPublisher();
    }

    // As the engine does on its preparing thread.
    void announceChannels(Int count)
    {
        // The count is stored before sending, so a subscriber that calls numChannels during the
        // notification already sees the new value.
        channels = count;
        counts.send(count);
    }

    Int channels = 2;
    mutable Int readable = 0;
    Int growthPerQuery = 0;
    double rate = 48000.0;
    float level = 0.5f;
    // When set, sample i of channel c of every read; otherwise `level` throughout.
    std::function<float(Int c, Int i)> signal;
    bool failReads = false;
    mutable int sizeQueries = 0;
    int readAttempts = 0;
    QuarnBasics::PassthroughSubject<Int> counts;
};

inline PlainBuffer makeZeros(Int channels, Int samples)
{
    return QuarnBasics::AudioBufferUtils::makeZeros(channels, samples);
}

} // namespace kelvane::test
