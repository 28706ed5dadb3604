/*
 * Checks how a reader over a fake tap builds, refreshes and publishes its buffer. Construction
 * calls the buffer factory once, with the tap's channel count and readable length. update(minimum)
 * makes one size query, and only if that size reaches the minimum does it read everything
 * readable. A successful read announces objectWillChange first, then hands the new buffer to
 * subscribers before update returns. A failed read changes nothing. After releaseTap the reader is
 * inactive, keeps its last buffer and never touches the tap again.
 */
#include "QuarnUI/FakeTap.h"

#include "QuarnUI/Sources/Services/TapReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kelvane::test
{
namespace
{

using Reader = QuarnUI::TapReader<FakeTap, PlainBuffer>;

// Every call to the buffer factory is recorded as a (channels, samples) pair before zeros are
// returned.
struct TapReaderTest : ::testing::Test
{
    std::shared_ptr<FakeTap> tap = std::make_shared<FakeTap>();
    std::vector<std::pair<Int, Int>> factoryCalls;

    std::shared_ptr<Reader> make()
    {
        return std::make_shared<Reader>(tap,
                                        [this](Int channels, Int samples)
                                        {
                                            factoryCalls.emplace_back(channels, samples);
                                            return makeZeros(channels, samples);
                                        });
    }
};

TEST_F(TapReaderTest, BeforeAnyUpdateItOffersTheFactorysFirstBufferAndTheTapsFaces)
{
    tap->channels = 3;
    tap->readable = 700;
    auto reader = make();

    // One factory call at construction, sized from the tap: 3 channels by 700 samples.
    EXPECT_EQ(factoryCalls, (std::vector<std::pair<Int, Int>>{{3, 700}}));
    EXPECT_EQ(reader->currentAudioBuffer(), makeZeros(3, 700));
    std::vector<PlainBuffer> received;
    auto subscription =
        reader->audioBufferPublisher().sink([&](const PlainBuffer& b) { received.push_back(b); });
    // A new subscriber gets the current buffer at once.
    EXPECT_EQ(received, std::vector<PlainBuffer>{makeZeros(3, 700)});

    EXPECT_TRUE(reader->isActive());
    EXPECT_EQ(reader->numChannels(), 3);
    EXPECT_EQ(reader->sampleRate(), 48000.0);
    ASSERT_TRUE(reader->numChannelsPublisher().has_value());
    std::vector<Int> counts;
    auto countSubscription = reader->numChannelsPublisher()->sink([&](Int c) { counts.push_back(c); });
    tap->announceChannels(6);
    // Channel counts the tap announces go straight through to the reader's publisher.
    EXPECT_EQ(counts, std::vector<Int>{6}); // the tap's own announcements, passed through
}

TEST_F(TapReaderTest, ReadsEverythingReadableOnlyFromTheMinimumOn)
{
    struct Case
    {
        Int readable;
        Int growth; // what the audio thread adds between the test and the read
        bool reads;
        Int bufferLength;
    };
    // Cases against a minimum of 1024. Whether a read happens depends on the size seen at the
    // test; the length comes from what is readable at the read. So 1024 plus 300 of growth reads
    // 1324 samples, while 1023 plus 300 reads nothing.
    const Case cases[] = {{0, 0, false, 0},        {1023, 0, false, 0},     {1024, 0, true, 1024},
                          {1024, 300, true, 1324}, {48000, 0, true, 48000}, {1023, 300, false, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.readable);
        // A fresh tap for each case keeps the query and read counts per case.
        tap = std::make_shared<FakeTap>();
        auto reader = make();
        tap->readable = c.readable;
        tap->growthPerQuery = c.growth;
        int announcements = 0;
        auto changes = reader->objectWillChange.sink([&] { ++announcements; });
        std::vector<PlainBuffer> received;
        auto subscription =
            reader->audioBufferPublisher().sink([&](const PlainBuffer& b) { received.push_back(b); });
        // Drops the buffer delivered on subscription, so only the update's delivery is counted.
        received.clear();

        reader->update(1024);

        EXPECT_EQ(tap->readAttempts, c.reads ? 1 : 0);
        ASSERT_EQ(received.size(), c.reads ? 1u : 0u);
        EXPECT_EQ(announcements, c.reads ? 1 : 0);
        if (c.reads)
        {
            EXPECT_EQ(received[0],
                      PlainBuffer(2, std::vector<float>(static_cast<std::size_t>(c.bufferLength), 0.5f)));
            EXPECT_EQ(reader->currentAudioBuffer(), received[0]);
        }
    }
}

TEST_F(TapReaderTest, AnnouncesTheChangeThenHandsTheBufferToSubscribersBeforeUpdateReturns)
{
    auto reader = make();
    tap->readable = 2048;
    std::vector<std::string> events;
    auto changes = reader->objectWillChange.sink([&] { events.push_back("will change"); });
    auto buffers = reader->audioBufferPublisher().sink(
        [&](const PlainBuffer& b) { events.push_back("buffer " + std::to_string(b[0].size())); });
    // Clears the entry that subscribing produced.
    events.clear();
    reader->update(1024);
    events.push_back("returned");
    EXPECT_EQ(events, (std::vector<std::string>{"will change", "buffer 2048", "returned"}));
}

TEST_F(TapReaderTest, AFailedReadLeavesTheBufferAndAnnouncesNothing)
{
    tap->readable = 512;
    auto reader = make();
    const auto first = reader->currentAudioBuffer();
    tap->readable = 4096;
    // The size query still passes, and the one read attempt fails.
    tap->failReads = true; // as when the engine's tap is gone
    int announcements = 0;
    auto changes = reader->objectWillChange.sink([&] { ++announcements; });
    reader->update(1024);
    EXPECT_EQ(tap->readAttempts, 1);
    EXPECT_EQ(announcements, 0);
    // The buffer is still the one the factory made at construction.
    EXPECT_EQ(reader->currentAudioBuffer(), first);
}

TEST_F(TapReaderTest, AfterReleasingItsTapItIsInactiveKeepsTheLastBufferAndReadsNoMore)
{
    auto reader = make();
    tap->readable = 1500;
    reader->update(1024);
    const auto last = reader->currentAudioBuffer();
    ASSERT_EQ(last[0].size(), 1500u);

    for (int release = 0; release < 2; ++release) // a second release changes nothing
    {
        // Releasing clears the channel count, the sample rate and the channel publisher, but keeps
        // the buffer.
        reader->releaseTap();
        EXPECT_FALSE(reader->isActive());
        EXPECT_EQ(reader->numChannels(), std::nullopt);
        EXPECT_FALSE(reader->numChannelsPublisher().has_value());
        EXPECT_EQ(reader->sampleRate(), std::nullopt);
        EXPECT_EQ(reader->currentAudioBuffer(), last);
    }

    tap->readable = 5000;
    const auto queries = tap->sizeQueries;
    reader->update(1024);
    // No size query after the release, and the read count stays at the 1 from before.
    EXPECT_EQ(tap->sizeQueries, queries);
    EXPECT_EQ(tap->readAttempts, 1);
    EXPECT_EQ(tap.use_count(), 1); // the reader holds it no more
}

TEST(TapReaderDeathTest, AReaderWithoutATapIsAProgrammingError)
{
    // Constructing with a null tap aborts with a message containing "needs a tap".
    EXPECT_DEATH(Reader(nullptr, makeZeros), "needs a tap");
}

} // namespace
} // namespace kelvane::test
