/*
 * Checks ObjCAudioBufferWrapper and its per-channel ObjCChannelAudioBufferWrapper over bridge
 * audio buffers. bridgeBufferOf fills a bridge buffer from nested vectors, and samplesOf reads a
 * channel back by iterating it; the fixture installs the framework factory in the shared slot, so
 * default factories work. Channel wrappers act as live views that keep their buffer alive and
 * write through to it, level queries and descriptions come from the bridge buffer, and positions
 * outside the buffer stop the process.
 */
#include "FrameworkFactoryFixture.h"

#include "JUCEWrappers/JuceAudioSampleBufferWrapper.h"
#include "JUCEWrappers/Swift/ObjCAudioBufferWrapper.h"
#include "QuarnBasics/Sources/Utils/AudioBufferUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kelvane
{
namespace
{

using JUCEWrappersSwift::ObjCAudioBufferWrapper;
using JUCEWrappersSwift::ObjCChannelAudioBufferWrapper;
using QuarnBasics::Int;

// A bridge buffer holding these channels.
std::shared_ptr<JUCEWrappersSwift::ObjCAudioBuffer>
bridgeBufferOf(const std::vector<std::vector<float>>& channels)
{
    // The sample count comes from the first channel, and every other channel is read up to that
    // count, so all inner vectors must be the same length; no vectors give 0 channels and 0
    // samples.
    const auto numSamples = channels.empty() ? 0 : static_cast<int>(channels.front().size());
    auto buffer = JuceAudioSampleBufferWrapper::create(static_cast<int>(channels.size()), numSamples);
    for (std::size_t c = 0; c < channels.size(); ++c)
        for (int s = 0; s < numSamples; ++s)
            buffer->getInternalPtr()->setSample(static_cast<int>(c), s,
                                                channels[c][static_cast<std::size_t>(s)]);
    return buffer;
}

std::vector<float> samplesOf(const ObjCChannelAudioBufferWrapper& channel)
{
    std::vector<float> samples;
    for (auto sample : channel)
        samples.push_back(sample);
    return samples;
}

// Has no members; deriving from the fixture installs the framework factory before each test.
struct AudioBufferWrapperTest : test::FrameworkFactoryInstalled, ::testing::Test
{
};

TEST_F(AudioBufferWrapperTest, LevelQueriesAreTheBridgeBuffersOwn)
{
    const ObjCAudioBufferWrapper buffer(
        bridgeBufferOf({{0.5f, -0.8f, 0.1f, 0.0f}, {0.2f, 0.2f, -0.2f, 0.2f}}));
    ASSERT_EQ(buffer.numChannels(), 2);
    ASSERT_EQ(buffer.numSamples(), 4);

    struct Case
    {
        const char* query;
        float result, expected;
    };
    // For channel 0, the magnitudes 0.5, 0.8, 0.1 and 0 peak at 0.8. Samples 2 and 3 across both
    // channels, 0.1, 0, -0.2 and 0.2, peak at 0.2. A channel or range outside the buffer yields 0
    // instead of stopping the process.
    const Case cases[] = {
        {"magnitude of channel 0", buffer.getMagnitude(0, 0, 4), 0.8f},
        {"magnitude of the end of channel 0", buffer.getMagnitude(0, 2, 2), 0.1f},
        {"magnitude of all channels", buffer.getMagnitude(0, 4), 0.8f},
        {"magnitude of the end of all channels", buffer.getMagnitude(2, 2), 0.2f},
        {"rms of channel 1", buffer.getRMSLevel(1, 0, 4), 0.2f},
        {"rms of the start of channel 0", buffer.getRMSLevel(0, 0, 2), std::sqrt((0.25f + 0.64f) / 2.0f)},
        {"magnitude of a channel outside", buffer.getMagnitude(2, 0, 4), 0.0f},
        {"rms of a range running past the end", buffer.getRMSLevel(0, 2, 4), 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.result, c.expected, 1e-6f) << c.query;

    // Generic code reaches the samples through the channel wrappers' contiguous views.
    const auto mean = QuarnBasics::AudioBufferUtils::sumChannels(buffer);
    // The expected values are the per-sample average of the two channels, for example (0.5 + 0.2)
    // / 2 = 0.35 and (-0.8 + 0.2) / 2 = -0.3.
    const std::vector<float> expectedMean{0.35f, -0.3f, -0.05f, 0.1f};
    ASSERT_EQ(mean.size(), expectedMean.size());
    for (std::size_t i = 0; i < mean.size(); ++i)
        EXPECT_NEAR(mean[i], expectedMean[i], 1e-6f) << i;
}

TEST_F(AudioBufferWrapperTest, MakeAndClearBufferAsksTheFactoryAndClearsWhatItGets)
{
    std::vector<std::pair<Int, Int>> requests;
    // The factory returns a buffer full of nonzero samples; both channels reading back as zeros
    // shows makeAndClearBuffer clears what it gets.
    const auto cleared = ObjCAudioBufferWrapper::makeAndClearBuffer(
        2, 5,
        [&](Int numChannels, Int numSamples)
        {
            requests.emplace_back(numChannels, numSamples);
            return bridgeBufferOf({{1, 2, 3, 4, 5}, {-1, -2, -3, -4, -5}});
        });

    // The factory is asked exactly once, with the requested 2 channels and 5 samples.
    EXPECT_EQ(requests, (std::vector<std::pair<Int, Int>>{{2, 5}}));
    EXPECT_EQ(samplesOf(cleared[0]), std::vector<float>(5, 0.0f));
    EXPECT_EQ(samplesOf(cleared[1]), std::vector<float>(5, 0.0f));

    // The default factory is the shared slot's.
    const auto made = ObjCAudioBufferWrapper::makeAndClearBuffer(2, 1024);
    EXPECT_EQ(made.numChannels(), 2);
    EXPECT_EQ(made.numSamples(), 1024);
    EXPECT_EQ(made.getMagnitude(0, 1024), 0.0f);
    EXPECT_EQ(samplesOf(made[1]), std::vector<float>(1024, 0.0f));
}

TEST_F(AudioBufferWrapperTest, DescriptionShowsTheCountsAndTheStartOfTwoChannels)
{
    struct Case
    {
        std::vector<std::vector<float>> channels;
        juce::String expected;
    };
    // The sixth value, 0.00004, prints as 0.0000 at four decimals, and only the first six samples
    // are shown.
    const std::vector<float> ramp{0.5f, -0.25f, 1.0f, 0.125f, -1.0f, 0.00004f, 7.0f, 8.0f, 9.0f, 10.0f};
    // Only the first two channels are printed even when there are four; a buffer with zero samples
    // prints "[...]" per channel, and one with no channels prints only the counts.
    const Case cases[] = {
        {{{0, 0, 0}, {0, 0, 0}},
         "numChannels: 2, numSamples: 3\n"
         "[0.0000, 0.0000, 0.0000, ...]\n"
         "[0.0000, 0.0000, 0.0000, ...]\n"},
        {{ramp, ramp, ramp, ramp},
         "numChannels: 4, numSamples: 10\n"
         "[0.5000, -0.2500, 1.0000, 0.1250, -1.0000, 0.0000, ...]\n"
         "[0.5000, -0.2500, 1.0000, 0.1250, -1.0000, 0.0000, ...]\n"},
        {{{0.33333f}},
         "numChannels: 1, numSamples: 1\n"
         "[0.3333, ...]\n"},
        {{{}, {}},
         "numChannels: 2, numSamples: 0\n"
         "[...]\n"
         "[...]\n"},
        {{}, "numChannels: 0, numSamples: 0\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ObjCAudioBufferWrapper(bridgeBufferOf(c.channels)).description(), c.expected);
}

TEST_F(AudioBufferWrapperTest, ChannelWrappersShowTheBuffersCurrentSamples)
{
    const ObjCAudioBufferWrapper buffer(bridgeBufferOf({{1, 2, 3}, {4, 5, 6}}));
    // Both calls give wrappers on channel 1 that share the buffer's storage.
    auto first = buffer[1];
    auto second = buffer.element(1);

    // Refilled after the wrapper was taken: no snapshot.
    buffer.internalBuffer()->getWritePointer(1)[0] = 40.0f;
    EXPECT_EQ(first[0], 40.0f);

    // Written through one wrapper, seen through the other.
    first.setElement(2, 60.0f);
    second.modifyElement(1, [](float& sample) { sample *= 10.0f; });
    EXPECT_EQ(samplesOf(second), (std::vector<float>{40, 50, 60}));
    EXPECT_EQ(samplesOf(first), (std::vector<float>{40, 50, 60}));
    EXPECT_EQ(samplesOf(buffer[0]), (std::vector<float>{1, 2, 3}));

    // The mutable span writes through to the buffer, and the other wrapper's read-only span sees
    // the change.
    first.withUnsafeMutableBufferPointer([](std::span<float> samples) { samples[0] = -1.0f; });
    std::vector<float> viewed;
    second.withUnsafeBufferPointer([&](std::span<const float> samples)
                                   { viewed.assign(samples.begin(), samples.end()); });
    EXPECT_EQ(viewed, (std::vector<float>{-1, 50, 60}));
    EXPECT_EQ(first.count(), 3);
}

TEST_F(AudioBufferWrapperTest, AChannelWrapperKeepsTheBufferAlive)
{
    // The buffer wrapper is a temporary destroyed at the end of this statement, yet the channel
    // still reads its samples afterwards.
    auto channel = ObjCAudioBufferWrapper(bridgeBufferOf({{1, 2}})).element(0);
    EXPECT_EQ(samplesOf(channel), (std::vector<float>{1, 2}));
}

TEST_F(AudioBufferWrapperTest, ABufferWithoutChannelsHasNoPositions)
{
    const ObjCAudioBufferWrapper buffer(bridgeBufferOf({}));
    EXPECT_EQ(buffer.numChannels(), 0);
    EXPECT_TRUE(buffer.isEmpty());
    // With no channels, begin equals end, so iteration visits nothing.
    EXPECT_TRUE(buffer.begin() == buffer.end());
}

TEST_F(AudioBufferWrapperTest, PositionsOutsideTheBufferStopTheProcess)
{
    const ObjCAudioBufferWrapper buffer(bridgeBufferOf({{1, 2, 3}, {4, 5, 6}}));
    auto channel = buffer[0];

    // Channel positions are 0 and 1, so 2 and -1 are outside the buffer, and 2 is already the end,
    // so stepping past it stops the process.
    EXPECT_DEATH((void)buffer.element(2), "channel position out of range");
    EXPECT_DEATH((void)buffer.element(-1), "channel position out of range");
    EXPECT_DEATH((void)buffer.indexAfter(2), "past the last channel");
    EXPECT_DEATH((void)channel.element(3), "sample position out of range");
    EXPECT_DEATH((void)channel.element(-1), "sample position out of range");
    EXPECT_DEATH(channel.setElement(3, 0.0f), "sample position out of range");
    EXPECT_DEATH((void)channel.indexAfter(3), "past the last sample");
    // A channel wrapper made directly on channel 2 of a two-channel buffer stops the process on
    // first access.
    EXPECT_DEATH((void)ObjCChannelAudioBufferWrapper(buffer.internalBuffer(), 2).element(0),
                 "channel outside the buffer");
}

TEST_F(AudioBufferWrapperTest, MakeAndClearBufferNeedsTheSlotOrABuffer)
{
    EXPECT_DEATH(
        {
            JUCEWrappersSwift::Factory::reset();
            (void)ObjCAudioBufferWrapper::makeAndClearBuffer(1, 1);
        },
        "object factory is used before");
    // A factory that returns nullptr stops the process rather than yielding an empty buffer.
    EXPECT_DEATH((void)ObjCAudioBufferWrapper::makeAndClearBuffer(1, 1, [](Int, Int) { return nullptr; }),
                 "needs a buffer");
}

} // namespace
} // namespace kelvane
