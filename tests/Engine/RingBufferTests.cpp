/*
 * Tests kelvane::RingBuffer<float>, a multichannel sample ring with a fixed capacity and storage
 * one slot longer. Helpers build blocks whose every sample encodes its running index and channel,
 * so anything read back shows where it came from; indicesOf decodes channel 0 and range builds the
 * expected index list. The cases cover wrap-around, copying versus consuming reads, channel-count
 * mismatches, refused writes, writes that drop the oldest samples, clamped discards, resizing,
 * aborts on bad arguments, a random comparison against std::deque and a writer thread racing a
 * reader thread.
 */
#include "Engine/RingBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Ring = kelvane::RingBuffer<float>;

// Sample i of channel ch of the test signal; exact in float for i below 2^20.
float signal(int ch, int i)
{
    // Channel ch adds ch/16, an exact binary fraction for ch below 16, so signal(2, 5) is 5.125
    // and truncating any channel's sample gives back the index 5.
    return static_cast<float>(i) + static_cast<float>(ch) / 16.0f;
}

// Sample i of channel ch is signal(ch, firstIndex + i), so blocks started at successive firstIndex
// values carry one unbroken run of indices.
juce::AudioBuffer<float> block(int channels, int numSamples, int firstIndex)
{
    juce::AudioBuffer<float> buffer(channels, numSamples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(ch, i, signal(ch, firstIndex + i));
    return buffer;
}

// The indices of channel 0 of a buffer read back from a ring.
std::vector<int> indicesOf(const juce::AudioBuffer<float>& buffer)
{
    std::vector<int> indices;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        indices.push_back(static_cast<int>(buffer.getSample(0, i)));
    return indices;
}

std::vector<int> range(int first, int count)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(first + i);
    return values;
}

std::vector<int> readAll(Ring& ring)
{
    // The buffer is sized to the whole readable count, so the read must succeed; it copies without
    // consuming.
    juce::AudioBuffer<float> out(1, ring.getReadableSize());
    EXPECT_TRUE(ring.read(out));
    return indicesOf(out);
}

TEST(RingBufferTest, StartsEmptyWithRoomForItsCapacity)
{
    Ring ring;
    ring.resize(2, 10);
    EXPECT_EQ(ring.getNumChannels(), 2);
    EXPECT_EQ(ring.getSize(), 10);
    // The test expects storage of capacity + 1 slots and a readable count of (write − read) mod
    // length, so the ring is empty when both positions are equal.
    EXPECT_EQ(ring.getLength(), 11);
    EXPECT_EQ(ring.getReadableSize(), 0);
    EXPECT_EQ(ring.getFreeSize(), 10);
}

// Positions reached by writes and discards, with the readable count that
// follows from them; L = 100 (capacity 99).
TEST(RingBufferTest, PositionsWrapModuloTheStorageLength)
{
    // Each step is either a write of count new samples or a discard of count, followed by the read
    // position, write position and readable count expected after it.
    struct Step
    {
        bool isWrite;
        int count;
        int readPosition, writePosition, readable;
    };
    // The first script, traced: writing 95 moves the write position to 95, and discarding 10 moves
    // the read position to 10. Writing 10 more wraps 105 to 5, leaving (5 − 10) mod 100 = 95
    // readable.
    const std::vector<std::vector<Step>> scripts{
        // Read position ahead of the write position.
        {{true, 95, 0, 95, 95}, {false, 10, 10, 95, 85}, {true, 10, 10, 5, 95}},
        // Discarding up to the end of the storage leaves the position at L.
        {{true, 95, 0, 95, 95}, {false, 90, 90, 95, 5}, {true, 50, 90, 45, 55}, {false, 10, 100, 45, 45}},
        // ... and one further wraps to 1.
        {{true, 95, 0, 95, 95}, {false, 90, 90, 95, 5}, {true, 50, 90, 45, 55}, {false, 11, 1, 45, 44}},
        // A write that reaches exactly the end leaves the write position at L.
        {{true, 60, 0, 60, 60}, {false, 60, 60, 60, 0}, {true, 40, 60, 100, 40}, {true, 30, 60, 30, 70}},
    };

    for (std::size_t s = 0; s < scripts.size(); ++s)
    {
        Ring ring;
        ring.resize(1, 99);
        // Index of the next sample to write; every write here is asserted to succeed, so it also
        // counts all samples written.
        int next = 0;
        for (const auto& step : scripts[s])
        {
            if (step.isWrite)
            {
                ASSERT_TRUE(ring.write(block(1, step.count, next)));
                next += step.count;
            }
            else
            {
                ring.discard(step.count);
            }
            EXPECT_EQ(ring.getReadPosition(), step.readPosition) << "script " << s;
            EXPECT_EQ(ring.getWritePosition(), step.writePosition) << "script " << s;
            EXPECT_EQ(ring.getReadableSize(), step.readable) << "script " << s;
            EXPECT_EQ(ring.getFreeSize(), 99 - step.readable) << "script " << s;
        }
        // Whatever the positions, the samples come back oldest first.
        const auto readable = ring.getReadableSize();
        // The readable samples must be the newest ones written; in the first script 105 were
        // written and 95 remain, so indices 10 to 104 come back.
        EXPECT_EQ(readAll(ring), range(next - readable, readable)) << "script " << s;
    }
}

TEST(RingBufferTest, ReadCopiesWithoutConsumingAndFailsWhenTooFewAreReadable)
{
    Ring ring;
    ring.resize(1, 16);
    ring.write(block(1, 10, 0));

    juce::AudioBuffer<float> tooLong(1, 11);
    tooLong.clear();
    // A read longer than the readable count fails and must not touch the destination: it stays
    // flagged as cleared and holds zeros.
    EXPECT_FALSE(ring.read(tooLong));
    EXPECT_TRUE(tooLong.hasBeenCleared());
    EXPECT_EQ(tooLong.getSample(0, 0), 0.0f);

    juce::AudioBuffer<float> out(1, 4);
    EXPECT_TRUE(ring.read(out));
    EXPECT_EQ(indicesOf(out), range(0, 4));
    // A repeated read returns the same four samples, and all 10 stay readable.
    EXPECT_TRUE(ring.read(out));
    EXPECT_EQ(indicesOf(out), range(0, 4));
    EXPECT_EQ(ring.getReadableSize(), 10);

    // Each readAndDiscard consumes what it copies: first 0 to 3, then 4 to 7, leaving 2. That is
    // too few for a third call, which fails and consumes nothing.
    EXPECT_TRUE(ring.readAndDiscard(out));
    EXPECT_TRUE(ring.readAndDiscard(out));
    EXPECT_EQ(indicesOf(out), range(4, 4));
    EXPECT_FALSE(ring.readAndDiscard(out));
    EXPECT_EQ(ring.getReadableSize(), 2);
}

TEST(RingBufferTest, ChannelCountsOfEitherSideBeyondTheOtherAreLeftAlone)
{
    Ring ring;
    ring.resize(2, 8);
    // The source's third channel has no ring channel to go to, and the write still succeeds.
    ASSERT_TRUE(ring.write(block(3, 4, 0)));

    // More destination channels than the ring: the extra ones are zeroed.
    juce::AudioBuffer<float> wide(4, 4);
    // Filled with 7 so that the zeroing of the extra channels shows.
    for (int ch = 0; ch < 4; ++ch)
        juce::FloatVectorOperations::fill(wide.getWritePointer(ch), 7.0f, 4);
    ASSERT_TRUE(ring.read(wide));
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(wide.getSample(0, i), signal(0, i));
        EXPECT_EQ(wide.getSample(1, i), signal(1, i));
        EXPECT_EQ(wide.getSample(2, i), 0.0f);
        EXPECT_EQ(wide.getSample(3, i), 0.0f);
    }

    // Fewer: only those are copied.
    juce::AudioBuffer<float> narrow(1, 4);
    ASSERT_TRUE(ring.read(narrow));
    EXPECT_EQ(indicesOf(narrow), range(0, 4));

    // A source with fewer channels leaves the other ring channels unwritten.
    ring.discard(4);
    ASSERT_TRUE(ring.write(block(1, 4, 100)));
    ASSERT_TRUE(ring.read(wide));
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(wide.getSample(0, i), signal(0, 100 + i));
        EXPECT_EQ(wide.getSample(1, i), 0.0f) << "never-written storage";
    }
}

TEST(RingBufferTest, WriteOfMoreThanTheFreeSpaceWritesNothing)
{
    Ring ring;
    ring.resize(1, 8);
    ASSERT_TRUE(ring.write(block(1, 5, 0)));
    // Five samples stored in a capacity of 8 leave 3 free, so a 4-sample write is refused whole
    // and the readable count stays 5.
    EXPECT_FALSE(ring.write(block(1, 4, 5)));
    EXPECT_EQ(ring.getReadableSize(), 5);
    EXPECT_TRUE(ring.write(block(1, 3, 5)));
    // The ring is full now, and a zero-length write still succeeds.
    EXPECT_TRUE(ring.write(block(1, 0, 8)));
    EXPECT_EQ(readAll(ring), range(0, 8));

    // Part of a block, from an offset.
    Ring part;
    part.resize(1, 8);
    // Start 3 and count 4 copy source samples 3 to 6 only.
    ASSERT_TRUE(part.write(block(1, 10, 0), 3, 4));
    EXPECT_EQ(readAll(part), range(3, 4));
}

TEST(RingBufferTest, WritingIntoAFullRingDropsExactlyAsManyOldSamplesAsItAdds)
{
    struct Case
    {
        const char* name;
        int capacity;
        std::vector<int> blocks;
        std::vector<int> expected; // indices left in the ring
    };
    // Traced cases: 'partly full' writes 6 then 5, 11 in all, and the 3 oldest go, leaving 3 to
    // 10. 'much longer' writes 1003 samples into 5 slots, leaving 998 to 1002. With zero capacity
    // nothing is kept.
    const std::vector<Case> cases{
        {"fits", 8, {3, 4}, range(0, 7)},
        {"fills exactly", 8, {8}, range(0, 8)},
        {"full ring, one more block", 8, {8, 3}, range(3, 8)},
        {"partly full", 8, {6, 5}, range(3, 8)},
        {"block longer than the capacity", 8, {3, 20}, range(15, 8)},
        {"block much longer than the capacity", 5, {2, 1000, 1}, range(998, 5)},
        {"empty blocks", 8, {0, 4, 0}, range(0, 4)},
        {"zero capacity", 0, {4, 5}, {}},
    };

    for (const auto& c : cases)
    {
        Ring ring;
        ring.resize(2, c.capacity);
        int next = 0;
        for (int n : c.blocks)
        {
            // The return value is the number of samples stored from the block: all of it, or only
            // its newest capacity samples when it is longer.
            EXPECT_EQ(ring.writeDroppingOldest(block(2, n, next)), std::min(n, c.capacity)) << c.name;
            next += n;
        }
        ASSERT_EQ(ring.getReadableSize(), static_cast<int>(c.expected.size())) << c.name;
        juce::AudioBuffer<float> out(2, ring.getReadableSize());
        ASSERT_TRUE(ring.read(out)) << c.name;
        EXPECT_EQ(indicesOf(out), c.expected) << c.name;
        // Channel 1 is checked too, so the channels must stay aligned through the drops.
        for (int i = 0; i < out.getNumSamples(); ++i)
            EXPECT_EQ(out.getSample(1, i), signal(1, c.expected[static_cast<std::size_t>(i)])) << c.name;
    }
}

TEST(RingBufferTest, DiscardNeverPassesTheWritePosition)
{
    Ring ring;
    ring.resize(1, 8);
    ring.write(block(1, 5, 0));
    // A negative count leaves the ring as it was, and a count beyond the readable samples only
    // empties it, with read and write positions equal.
    ring.discard(-3);
    EXPECT_EQ(ring.getReadableSize(), 5);
    ring.discard(1000);
    EXPECT_EQ(ring.getReadableSize(), 0);
    EXPECT_EQ(ring.getReadPosition(), ring.getWritePosition());

    // The ring goes on working as an empty ring.
    ring.write(block(1, 8, 5));
    EXPECT_EQ(readAll(ring), range(5, 8));
}

TEST(RingBufferTest, ResizeKeepsStoredSamplesAndZeroesNewStorage)
{
    Ring ring;
    ring.resize(1, 4);
    ring.write(block(1, 3, 0));
    // Growing to 2 channels and capacity 9 keeps the 3 stored samples; the new channel reads zeros
    // and the length becomes 10.
    ring.resize(2, 9);
    EXPECT_EQ(ring.getLength(), 10);
    EXPECT_EQ(ring.getReadableSize(), 3);
    juce::AudioBuffer<float> out(2, 3);
    ASSERT_TRUE(ring.read(out));
    EXPECT_EQ(indicesOf(out), range(0, 3));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(out.getSample(1, i), 0.0f);

    // Positions that no longer fit the storage leave an empty ring, not a
    // read outside it.
    ring.write(block(2, 6, 3));
    ring.resize(2, 2);
    EXPECT_EQ(ring.getReadableSize(), 0);
    ring.write(block(2, 2, 50));
    EXPECT_EQ(readAll(ring), range(50, 2));
}

TEST(RingBufferDeathTest, RejectsImpossibleSizesAndRanges)
{
    // EXPECT_DEATH runs each statement in a child process and matches the abort message; the last
    // case asks for 3 samples from start 2 of a 4-sample block.
    EXPECT_DEATH(Ring().resize(-1, 4), "negative channel count");
    EXPECT_DEATH(Ring().resize(1, -4), "capacity out of range");
    EXPECT_DEATH(
        {
            Ring ring;
            ring.resize(1, 8);
            ring.write(block(1, 4, 0), 2, 3);
        },
        "outside the source block");
}

// Random operations against a plain queue of indices.
TEST(RingBufferTest, BehavesLikeABoundedQueueOverRandomOperations)
{
    std::mt19937 random(1234);
    for (int capacity : {1, 2, 7, 64})
    {
        Ring ring;
        ring.resize(2, capacity);
        std::deque<int> model;
        int next = 0;
        for (int op = 0; op < 3000; ++op)
        {
            // n runs from 0 to 2·capacity + 1, so requests above both the free space and the
            // capacity are common, reaching the refused-write and long-drop paths.
            const int n = static_cast<int>(random() % static_cast<unsigned>(capacity * 2 + 2));
            switch (random() % 5)
            {
            case 0:
            {
                // A plain write succeeds only if n fits the free space. next advances either way,
                // so a refused block leaves a gap in the indices, and those indices are never
                // stored.
                const bool fits = n <= capacity - static_cast<int>(model.size());
                EXPECT_EQ(ring.write(block(2, n, next)), fits);
                if (fits)
                    for (int i = 0; i < n; ++i)
                        model.push_back(next + i);
                next += n;
                break;
            }
            case 1:
                ring.writeDroppingOldest(block(2, n, next));
                // The model drops in the same way: each new index is appended and, past capacity,
                // the oldest is removed, leaving the newest capacity indices.
                for (int i = 0; i < n; ++i)
                {
                    model.push_back(next + i);
                    if (static_cast<int>(model.size()) > capacity)
                        model.pop_front();
                }
                next += n;
                break;
            case 2:
            {
                juce::AudioBuffer<float> out(2, n);
                const bool enough = n <= static_cast<int>(model.size());
                ASSERT_EQ(ring.read(out), enough);
                if (enough)
                {
                    EXPECT_EQ(indicesOf(out), std::vector<int>(model.begin(), model.begin() + n));
                }
                break;
            }
            case 3:
            {
                juce::AudioBuffer<float> out(2, n);
                const bool enough = n <= static_cast<int>(model.size());
                ASSERT_EQ(ring.readAndDiscard(out), enough);
                if (enough)
                {
                    EXPECT_EQ(indicesOf(out), std::vector<int>(model.begin(), model.begin() + n));
                    model.erase(model.begin(), model.begin() + n);
                }
                break;
            }
            default:
                ring.discard(n);
                model.erase(model.begin(), model.begin() + std::min(static_cast<int>(model.size()), n));
                break;
            }
            // ASSERT stops this capacity's run at the first divergence, so one slip does not flood
            // the log.
            ASSERT_EQ(ring.getReadableSize(), static_cast<int>(model.size())) << "capacity " << capacity;
            ASSERT_EQ(ring.getFreeSize(), capacity - static_cast<int>(model.size()));
        }
    }
}

// One writer thread and one reader thread over many blocks, with a small ring
// so that the writer keeps dropping samples while the reader copies. Every
// block lands whole (the newest samples are never the ones dropped), and the
// last sample written is the last one read. Samples must come out in strictly
// increasing order, within a chunk and from chunk to chunk (no sample
// overwritten while it was copied, no advance of the read position lost),
// with all channels of a sample from the same instant. Gaps are allowed: that
// is what dropping means.
enum class ReaderStyle
{
    readAndDiscard,
    readThenDiscard,
};

// The parameters are the ring capacity and whether the reader consumes with one readAndDiscard
// call or with read followed by discard.
class RingBufferConcurrencyTest : public ::testing::TestWithParam<std::tuple<int, ReaderStyle>>
{
};

TEST_P(RingBufferConcurrencyTest, ReaderSeesSamplesInOrderWithoutTearing)
{
    const auto [capacity, style] = GetParam();
    constexpr int channels = 3;
    constexpr int totalSamples = 1 << 20;

    Ring ring;
    ring.resize(channels, capacity);
    std::atomic<bool> writerDone{false};
    int shortWrites = 0;

    std::thread writer(
        [&]
        {
            // Block sizes include capacity/2 + 1 and capacity + 37, so the writer also hands over
            // blocks longer than the whole ring; source is sized for the largest.
            const int sizes[] = {1, 13, 64, 255, capacity / 2 + 1, capacity + 37};
            juce::AudioBuffer<float> source(channels, capacity + 37);
            int next = 0;
            for (int b = 0; next < totalSamples; ++b)
            {
                // The last block is trimmed so that exactly totalSamples are written and the final
                // index is totalSamples − 1.
                const int n = std::min(sizes[b % 6], totalSamples - next);
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < n; ++i)
                        source.setSample(ch, i, signal(ch, next + i));
                // Any return other than min(n, capacity) counts as a short write, and none are
                // expected.
                if (ring.writeDroppingOldest(source, 0, n) != std::min(n, capacity))
                    ++shortWrites;
                next += n;
            }
            writerDone.store(true);
        });

    int lastIndex = -1;
    int chunksRead = 0;
    bool faultSeen = false;
    // Chunks range from single samples up to a third of the ring plus one, and are used in
    // rotation.
    const int chunkSizes[] = {1, 32, 100, capacity / 3 + 1};
    std::vector<juce::AudioBuffer<float>> chunks;
    for (int n : chunkSizes)
        chunks.emplace_back(channels, n);

    for (int attempt = 0; !faultSeen; ++attempt)
    {
        // The flag is read before the attempt. Once the writer is known to be finished, a failed
        // read with no sample left (chunks[0] holds one) means everything has been consumed.
        const bool finished = writerDone.load();
        auto& out = chunks[static_cast<std::size_t>(attempt % 4)];
        bool got = false;
        if (style == ReaderStyle::readAndDiscard)
        {
            got = ring.readAndDiscard(out);
        }
        else
        {
            got = ring.read(out);
            if (got)
                ring.discard(out.getNumSamples());
        }

        if (got)
        {
            ++chunksRead;
            // Each index must exceed the previous one, and every channel must hold signal(ch,
            // index), so a sample mixed from two writes is caught.
            for (int i = 0; i < out.getNumSamples() && !faultSeen; ++i)
            {
                const int index = static_cast<int>(out.getSample(0, i));
                faultSeen = index <= lastIndex;
                for (int ch = 0; ch < channels; ++ch)
                    faultSeen = faultSeen || out.getSample(ch, i) != signal(ch, index);
                lastIndex = index;
            }
        }
        else if (finished && ring.getReadableSize() < chunks[0].getNumSamples())
        {
            break;
        }
    }
    writer.join();

    EXPECT_FALSE(faultSeen) << "torn, repeated or out-of-order sample at index " << lastIndex;
    EXPECT_GT(chunksRead, 0);
    EXPECT_EQ(shortWrites, 0);
    // Reaching the last index shows the newest sample survived every drop and the reader drained
    // the ring.
    EXPECT_EQ(lastIndex, totalSamples - 1);
}

std::string concurrencyCaseName(const ::testing::TestParamInfo<std::tuple<int, ReaderStyle>>& info)
{
    const int capacity = std::get<0>(info.param);
    const bool oneStep = std::get<1>(info.param) == ReaderStyle::readAndDiscard;
    return "Capacity" + std::to_string(capacity) + (oneStep ? "ReadAndDiscard" : "ReadThenDiscard");
}

// Two capacities times two reader styles make four cases.
INSTANTIATE_TEST_SUITE_P(WriterAndReaderThreads, RingBufferConcurrencyTest,
                         ::testing::Combine(::testing::Values(257, 4096),
                                            ::testing::Values(ReaderStyle::readAndDiscard,
                                                              ReaderStyle::readThenDiscard)),
                         concurrencyCaseName);

} // namespace
