/*
 * Checks that several buffer forms pass the same generic audio-buffer access: nested float
 * vectors, Core Audio records and buffer lists, and class implementations of the abstract
 * interfaces held directly or through a shared pointer. The static asserts fix which types satisfy
 * the buffer and contiguous-channel concepts. The runtime tests cover channel and sample counts,
 * the magnitude and RMS range queries, and the checks that stop the process on bad ranges. They
 * also show that records made over vectors or channels share that storage, so writes through a
 * record are seen in the vector and the other way round.
 */
#include "QuarnBasics/Sources/AudioBuffer.h"
#include "QuarnBasics/Sources/AudioBufferTraits.h"
#include "QuarnBasics/Sources/ChannelAudioBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using namespace QuarnBasics;
using Channels = std::vector<std::vector<float>>;

// A class-based buffer over fixed channels, to check that the generic access
// reaches implementations of the abstract interfaces (and through shared pointers).
class FixtureChannel final : public ChannelAudioBuffer, public vdsp::AccelerateBuffer
{
public:
    // Takes the samples by value and moves them in, so each channel object owns its own copy of
    // one channel.
    explicit FixtureChannel(std::vector<float> s) : samples(std::move(s)) {}
    Int endIndex() const override { return static_cast<Int>(samples.size()); }
    // at() throws on an index outside the samples, so a bad index fails loudly instead of reading
    // past the vector.
    float element(Int i) const override { return samples.at(static_cast<std::size_t>(i)); }
    void withUnsafeBufferPointer(const std::function<void(std::span<const float>)>& body) const override
    {
        // Hands the whole owned vector to the body as a read-only span; the span is only valid
        // while this channel object is alive.
        body(samples);
    }

private:
    std::vector<float> samples;
};

// Implements every abstract query by forwarding to the free functions over its nested vectors, so
// the class form and the array form must give the same numbers.
class FixtureBuffer final : public AudioBuffer<FixtureChannel>
{
public:
    explicit FixtureBuffer(Channels c) : channels(std::move(c)) {}
    Int endIndex() const override { return numChannels(); }
    FixtureChannel element(Int i) const override
    {
        // Builds a new FixtureChannel that copies the channel's samples on each access; writes to
        // the result never reach the buffer.
        return FixtureChannel(channels.at(static_cast<std::size_t>(i)));
    }
    Int numChannels() const override { return static_cast<Int>(channels.size()); }
    // Like the array form, the sample count is the first channel's length, and 0 when there are no
    // channels.
    Int numSamples() const override { return channels.empty() ? 0 : static_cast<Int>(channels[0].size()); }
    float getMagnitude(Int s, Int n) const override { return QuarnBasics::getMagnitude(channels, s, n); }
    float getMagnitude(Int c, Int s, Int n) const override
    {
        return QuarnBasics::getMagnitude(channels, c, s, n);
    }
    float getRMSLevel(Int c, Int s, Int n) const override
    {
        return QuarnBasics::getRMSLevel(channels, c, s, n);
    }

private:
    Channels channels;
};

// These asserts fail the build, not a test, if a form stops satisfying its concept; the
// shared-pointer line shows that a pointer to a class buffer counts as a buffer.
static_assert(AudioBufferType<Channels>);
static_assert(AudioBufferType<coreaudio::UnsafeMutableAudioBufferListPointer>);
static_assert(AudioBufferType<FixtureBuffer>);
static_assert(AudioBufferType<std::shared_ptr<FixtureBuffer>>);
static_assert(ContiguousChannelAudioBufferType<coreaudio::AudioBuffer>);
static_assert(ContiguousChannelAudioBufferType<std::vector<float>>);
static_assert(ContiguousChannelAudioBufferType<FixtureChannel>);

TEST(ArrayAudioBufferTest, CountsComeFromTheChannelsAndTheFirstChannelsLength)
{
    struct Case
    {
        Channels buffer;
        Int channels, samples;
    };
    // The last two cases show that only the first channel sets the sample count: {{1,2},{3,4,5,6}}
    // gives 2 and {{1,2,3,4},{5}} gives 4, whatever the other channels hold.
    const std::vector<Case> cases = {
        {{}, 0, 0},
        {{{}}, 1, 0},
        {{{1, 2, 3}, {4, 5, 6}}, 2, 3},
        {{{1, 2}, {3, 4, 5, 6}}, 2, 2},
        {{{1, 2, 3, 4}, {5}}, 2, 4},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(numChannels(c.buffer), c.channels);
        EXPECT_EQ(numSamples(c.buffer), c.samples);
    }
}

TEST(ArrayAudioBufferTest, LevelQueriesTakeTheLargestAbsoluteSampleAndTheRootMeanSquareOfTheRange)
{
    const Channels buffer = {{-0.5f, -0.25f, -0.75f, 0.9f},
                             {0.1f, 0.2f, 0.3f, -1.0f},
                             {3.0f, 4.0f, 0.0f, 0.0f},
                             {0.0f, 0.0f, 0.0f, 0.0f}};
    struct Case
    {
        const char* name;
        Int channel, start, count;
        float magnitude, rms;
    };
    // Each case reads count samples from start in one channel. For example "mixed, the positive
    // one largest" reads channel 0 at 2..3 = {-0.75, 0.9}, so the magnitude is 0.9 and the RMS is
    // sqrt((0.5625 + 0.81) / 2).
    const Case cases[] = {
        {"all negative", 0, 0, 3, 0.75f, std::sqrt((0.25f + 0.0625f + 0.5625f) / 3.0f)},
        {"mixed, the negative one largest", 1, 1, 3, 1.0f, std::sqrt((0.04f + 0.09f + 1.0f) / 3.0f)},
        {"mixed, the positive one largest", 0, 2, 2, 0.9f, std::sqrt((0.5625f + 0.81f) / 2.0f)},
        {"all positive", 2, 0, 2, 4.0f, std::sqrt(12.5f)},
        {"silence", 3, 0, 4, 0.0f, 0.0f},
        {"single negative sample", 0, 1, 1, 0.25f, 0.25f},
        {"single positive sample", 0, 3, 1, 0.9f, 0.9f},
    };
    for (const auto& c : cases)
    {
        // Names the failing case in the gtest output, since all cases share one loop.
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(getMagnitude(buffer, c.channel, c.start, c.count), c.magnitude);
        EXPECT_FLOAT_EQ(getRMSLevel(buffer, c.channel, c.start, c.count), c.rms);
    }
    // Over all channels: the largest of the channels' magnitudes.
    EXPECT_FLOAT_EQ(getMagnitude(buffer, 0, 3), 4.0f);
    // Samples 2..3 give 0.9 in channel 0, 1.0 from the -1.0 in channel 1, and 0 in channels 2 and
    // 3, so the result is 1.0.
    EXPECT_FLOAT_EQ(getMagnitude(buffer, 2, 2), 1.0f);
    // With every sample negative or zero, the result is still the positive excursion 0.5, which
    // shows absolute values are taken.
    EXPECT_FLOAT_EQ(getMagnitude(Channels{{-0.5f, -0.25f}, {-0.125f, 0.0f}}, 0, 2), 0.5f);
    EXPECT_EQ(getMagnitude(Channels{{0.0f}, {0.0f}}, 0, 1), 0.0f);
    // A buffer with no channels gives 0 even for count 1, so the all-channel form does no range
    // check when there is nothing to check.
    EXPECT_EQ(getMagnitude(Channels{}, 0, 1), 0.0f);
}

// Made out of sight of the optimiser, which otherwise warns about the very
// out-of-range accesses that these tests expect to stop the process.
[[gnu::noinline]] Channels unevenChannels()
{
    return {{1, 2, 3}, {4}};
}

TEST(ArrayAudioBufferDeathTest, RangesOutsideTheChannelStopTheProcess)
{
    // The second channel holds one sample, so ranges that fit channel 0 can still overrun channel
    // 1 in all-channel queries.
    const Channels buffer = unevenChannels();
    EXPECT_DEATH(getMagnitude(buffer, 2, 0, 1), "channel out of range");
    EXPECT_DEATH(getRMSLevel(buffer, -1, 0, 1), "channel out of range");
    // A zero count is rejected rather than giving 0, so callers must ask for at least one sample.
    EXPECT_DEATH(getMagnitude(buffer, 0, 0, 0), "at least one sample");
    EXPECT_DEATH(getMagnitude(buffer, 0, -1, 2), "before the first sample");
    // Start 2 with count 2 needs index 3, but channel 0 ends at index 2.
    EXPECT_DEATH(getRMSLevel(buffer, 0, 2, 2), "past the channel");
    // Every channel must hold the range of an all-channel query.
    EXPECT_DEATH(getMagnitude(buffer, 0, 2), "past the channel");
}

TEST(CoreAudioRecordTest, SampleCountIsTheByteSizeOverFour)
{
    std::vector<float> storage = {1.5f, -2.5f, 3.5f};
    // The count is the byte size divided by four, rounded down: 10 bytes gives 2 samples, 3 bytes
    // gives 0, and 12 gives 3.
    for (const auto& [bytes, count] :
         std::vector<std::pair<std::uint32_t, Int>>{{10, 2}, {0, 0}, {12, 3}, {3, 0}})
    {
        // Fields in order are the channel count, the byte size and the data pointer; the byte size
        // limits the samples seen, not the vector's size.
        coreaudio::AudioBuffer record{1, bytes, storage.data()};
        EXPECT_EQ(sampleCount(record), count);
        std::vector<float> seen;
        // Iterating the record yields exactly sampleCount samples from the data pointer, so the
        // seen list must equal that prefix of the storage.
        for (const float sample : SampleRange<coreaudio::AudioBuffer>(record))
            seen.push_back(sample);
        EXPECT_EQ(seen, std::vector<float>(storage.begin(), storage.begin() + count));
    }
}

TEST(CoreAudioRecordTest, RecordOverAVectorSharesItsStorage)
{
    std::vector<float> samples = {0.25f, 0.5f};
    // The record points into samples, so it is valid only while samples neither dies nor
    // reallocates.
    auto record = makeAudioBuffer(samples);
    EXPECT_EQ(record.mNumberChannels, 1u);
    // Two floats at four bytes each give 8.
    EXPECT_EQ(record.mDataByteSize, 8u);
    EXPECT_EQ(record.mData, samples.data());

    setSampleAt(record, 1, -4.0f);
    EXPECT_EQ(samples[1], -4.0f);
    samples[0] = 9.0f;
    EXPECT_EQ(sampleAt(record, 0), 9.0f);

    // After these writes samples holds {1, -4}: index 0 went from 9 to 1 through the mutable span,
    // and index 1 was set to -4 earlier, so the sum below is -3.
    withMutableSamples(record, [](std::span<float> all) { all[0] = 1.0f; });
    float sum = 0.0f;
    withSamples(record, [&](std::span<const float> all) { sum = all[0] + all[1]; });
    EXPECT_EQ(sum, -3.0f);

    std::vector<float> none;
    // An empty vector gives a zero byte size, and so zero samples, without any check on the data
    // pointer.
    EXPECT_EQ(makeAudioBuffer(none).mDataByteSize, 0u);
    EXPECT_EQ(sampleCount(makeAudioBuffer(none)), 0);
}

TEST(CoreAudioRecordDeathTest, SingleSamplesNeedOneChannelDataAndAPositionInside)
{
    std::vector<float> storage = {1, 2, 3, 4};
    // A two-channel record over four floats (16 bytes); the single-sample access refuses it
    // because the samples are interleaved.
    const coreaudio::AudioBuffer interleaved{2, 16, storage.data()};
    const coreaudio::AudioBuffer noData{1, 8, nullptr};
    const coreaudio::AudioBuffer good{1, 8, storage.data()};
    EXPECT_DEATH(sampleAt(interleaved, 0), "interleaved");
    EXPECT_DEATH(sampleAt(noData, 0), "without data");
    // Eight bytes hold two samples, so index 2 is the first position out of range.
    EXPECT_DEATH(sampleAt(good, 2), "out of range");
    EXPECT_DEATH(setSampleAt(good, -1, 0.0f), "out of range");
    // The span forms check the data pointer as well, not only the single-sample forms.
    EXPECT_DEATH(withSamples(noData, [](std::span<const float>) {}), "without data");

    // The whole-run view ignores the interleaved channel count.
    std::size_t viewed = 0;
    // The span covers all 16 bytes as 4 floats, whatever the channel count says.
    withSamples(interleaved, [&](std::span<const float> all) { viewed = all.size(); });
    EXPECT_EQ(viewed, 4u);
}

TEST(AudioBufferListTest, ListOverChannelsIsABufferOfRecordsIntoTheChannels)
{
    Channels channels = {{1, -2, 3}, {0.5f, 0.25f, -4}};
    // The returned owner holds the list's memory and the list pointer is only a view of it; each
    // record points at a channel vector, so owner and channels must both outlive the list.
    auto owner = allocateAudioBufferList(channels);
    coreaudio::UnsafeMutableAudioBufferListPointer list(owner.get());

    EXPECT_EQ(numChannels(list), 2);
    EXPECT_EQ(numSamples(list), 3);
    // The record reuses the channel's own storage; no samples are copied.
    EXPECT_EQ(channelAt(list, 1).mData, channels[1].data());
    EXPECT_EQ(sampleAt(channelAt(list, 0), 2), 3.0f);
    setSampleAt(channelAt(list, 1), 0, 7.0f);
    EXPECT_EQ(channels[1][0], 7.0f);

    // Reads {1, -2} from channel 0; the absolute value of -2 beats 1.
    EXPECT_FLOAT_EQ(getMagnitude(list, 0, 0, 2), 2.0f); // -2 is the larger excursion
    EXPECT_FLOAT_EQ(getRMSLevel(list, 1, 1, 2), std::sqrt((0.0625f + 16.0f) / 2.0f));
    // Over samples 0..2, channel 0 peaks at 3 and channel 1 at 7 (written above), so the result is
    // 7.
    EXPECT_FLOAT_EQ(getMagnitude(list, 0, 3), 7.0f);

    int visited = 0;
    // Each record from a list over separate channels holds one channel, so two records add up to
    // 2.
    for (const auto& record : list)
        visited += static_cast<int>(record.mNumberChannels);
    EXPECT_EQ(visited, 2);
}

TEST(AudioBufferListTest, EmptyListHasNoChannelsAndNoSamples)
{
    Channels none;
    auto owner = allocateAudioBufferList(none);
    coreaudio::UnsafeMutableAudioBufferListPointer list(owner.get());
    EXPECT_EQ(numChannels(list), 0);
    EXPECT_EQ(numSamples(list), 0);
    // An empty list has equal begin and end iterators, so range loops over it run zero times.
    EXPECT_EQ(list.begin(), list.end());
}

TEST(AudioBufferListDeathTest, ChannelsOutsideTheListStopTheProcess)
{
    Channels channels = {{1}};
    auto owner = allocateAudioBufferList(channels);
    coreaudio::UnsafeMutableAudioBufferListPointer list(owner.get());
    EXPECT_DEATH(channelAt(list, 1), "out of range");
    // The channel holds one sample, so a count of 2 overruns it even though start 0 is valid.
    EXPECT_DEATH(getMagnitude(list, 0, 0, 2), "past the channel");
}

TEST(AudioBufferInterfaceTest, ClassBuffersAreCollectionsOfChannelsReachedByGenericCode)
{
    auto buffer = std::make_shared<FixtureBuffer>(Channels{{1, 2}, {3, 4}, {5, 6}});
    std::vector<float> firsts;
    // Iterating the buffer yields FixtureChannel values built by element(), indexed like arrays.
    for (const auto& channel : *buffer)
        firsts.push_back(channel[0]);
    EXPECT_EQ(firsts, (std::vector<float>{1, 3, 5}));

    std::vector<float> backwards;
    // The iterator supports stepping back from end(), so it goes both ways; the loop decrements
    // before each read.
    for (auto it = buffer->end(); it != buffer->begin();)
        backwards.push_back((*--it)[1]);
    EXPECT_EQ(backwards, (std::vector<float>{6, 4, 2}));

    EXPECT_EQ(numChannels(buffer), 3);
    EXPECT_EQ(numSamples(buffer), 2);
    EXPECT_EQ(sampleAt(channelAt(buffer, 2), 1), 6.0f);
    // Across {1,2}, {3,4} and {5,6} the largest absolute sample is 6.
    EXPECT_FLOAT_EQ(getMagnitude(buffer, 0, 2), 6.0f);
    // Channel 1 holds {3, 4}, so the RMS is sqrt((9 + 16) / 2) = sqrt(12.5); the dereferenced
    // object is used here and the shared pointer above.
    EXPECT_FLOAT_EQ(getRMSLevel(*buffer, 1, 0, 2), std::sqrt(12.5f));
}

} // namespace
