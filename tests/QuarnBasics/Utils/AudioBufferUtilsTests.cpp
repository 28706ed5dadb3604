/*
 * Tests the buffer helpers for per-sample channel means, sample validation against a magnitude
 * limit, and zero-filled buffer creation. Mean and validation run on nested vectors, and the mean
 * also runs on a Core Audio buffer list built over them. The death test shows that negative counts
 * for zero buffers stop the process instead of giving an empty result.
 */
#include "QuarnBasics/Sources/Utils/AudioBufferUtils.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{

using namespace QuarnBasics;
using Channels = std::vector<std::vector<float>>;

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

TEST(AudioBufferUtilsTest, SumChannelsIsThePerSampleMean)
{
    struct Case
    {
        Channels buffer;
        std::vector<float> mean;
    };
    // The first channel's length sets the output length. With {{2,2,2},{4}}, the missing samples
    // of the short channel count as zero, so the means are (2+4)/2=3, (2+0)/2=1 and 1. With
    // {{2},{4,8}}, the 8 is dropped.
    const std::vector<Case> cases = {
        {{{1, 3}, {3, 5}}, {2, 4}},
        {{{1, 2, 3}}, {1, 2, 3}},
        {{{3, 0, 0}, {0, 3, 0}, {0, 0, 3}}, {1, 1, 1}},
        {{}, {}},
        {{{}, {}}, {}},
        // A short channel is silent past its end; a long one is cut to the first channel's length.
        {{{2, 2, 2}, {4}}, {3, 1, 1}},
        {{{2}, {4, 8}}, {3}},
    };
    for (const auto& c : cases)
    {
        const auto mean = AudioBufferUtils::sumChannels(c.buffer);
        // ASSERT stops this test on a length mismatch, so the index loop below never reads past
        // either vector.
        ASSERT_EQ(mean.size(), c.mean.size());
        for (std::size_t i = 0; i < mean.size(); ++i)
            EXPECT_FLOAT_EQ(mean[i], c.mean[i]);
    }
}

TEST(AudioBufferUtilsTest, SumChannelsWorksOnBufferLists)
{
    Channels channels = {{1, 3}, {3, 5}};
    auto owner = allocateAudioBufferList(channels);
    const coreaudio::UnsafeMutableAudioBufferListPointer list(owner.get());
    EXPECT_EQ(AudioBufferUtils::sumChannels(list), (std::vector<float>{2, 4}));
}

TEST(AudioBufferUtilsTest, ValidationAcceptsFiniteSamplesUpToTheLimit)
{
    struct Case
    {
        std::vector<float> channel;
        bool valid;
    };
    // The limit is inclusive: exactly 100 passes and 100.5 fails in either sign. Infinities and
    // NaN always fail, and an empty channel is valid.
    const std::vector<Case> cases = {
        {{100.0f}, true},
        {{-100.0f, 0.0f}, true},
        {{100.5f}, false},
        {{0.0f, -100.5f}, false},
        {{infinity}, false},
        {{-infinity}, false},
        {{notANumber}, false},
        {{0.1f, 0.2f, notANumber}, false},
        {{}, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(AudioBufferUtils::validateChannelAudioBuffer(c.channel, 100.0f), c.valid);
        // The 0.5 channel is always valid, so the whole-buffer result depends only on c.channel;
        // the test expects validateAudioBuffer and validate to agree with the 100 limit for every
        // case.
        const Channels buffer = {{0.5f}, c.channel};
        EXPECT_EQ(AudioBufferUtils::validateAudioBuffer(buffer), c.valid);
        EXPECT_EQ(AudioBufferUtils::validate(buffer), c.valid);
    }
    // The limit is taken as given, so 0.5 fails against a 0.25 limit.
    EXPECT_FALSE(AudioBufferUtils::validateChannelAudioBuffer(std::vector<float>{0.5f}, 0.25f));
    // A buffer with no channels counts as valid.
    EXPECT_TRUE(AudioBufferUtils::validate(Channels{}));
}

TEST(AudioBufferUtilsTest, MakeZerosGivesTheCountsAsked)
{
    // Arguments are channels then samples.
    EXPECT_EQ(AudioBufferUtils::makeZeros(2, 3), (Channels{{0, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(AudioBufferUtils::makeZeros(0, 5), Channels{});
    // Zero samples still give the asked number of empty channels, while zero channels give no
    // channels at all.
    EXPECT_EQ(AudioBufferUtils::makeZeros(2, 0), (Channels{{}, {}}));
}

TEST(AudioBufferUtilsDeathTest, NegativeCountsStopTheProcess)
{
    EXPECT_DEATH(AudioBufferUtils::makeZeros(-1, 3), "negative");
    EXPECT_DEATH(AudioBufferUtils::makeZeros(1, -3), "negative");
}

} // namespace
