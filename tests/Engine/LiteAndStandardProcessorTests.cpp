/*
 * Tests the ambience split and rebuild arithmetic and the main processing chain that the factory
 * builds for an owner processor. The split turns each sample frame into the channels' mean plus
 * one part per channel, half the gap between the other channels' mean and that channel; the
 * rebuild reverses it. ChainFixture makes an owner with one discrete channel per list entry, has
 * the factory build the chain, reaches the inner processor through a cast and prepares it before
 * any block runs. The chain tests drive blocks of constant or random samples and check the channel
 * map, gain ramps, the ambience fade-in, parameter mapping, denormal handling and re-preparation.
 */
#include "Engine/LiteAndStandardMainProcessor.h"
#include "Engine/LiteAndStandardMainProcessorFactory.h"
#include "Engine/LiteAndStandardProcessor.h"

#include "support/AmbienceOwnerProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{

using kelvane::ChannelInfo;
using kelvane::ChannelInfoList;
using kelvane::LiteAndStandardProcessor;
using Type = kelvane::LiteAndStandardEditionParameterType;
using kelvane::test::AmbienceOwnerProcessor;

// Every index in lfe must lie in 0..numChannels-1, because operator[] does no range check.
ChannelInfoList listWithLfeAt(int numChannels, const std::vector<int>& lfe)
{
    ChannelInfoList list(static_cast<size_t>(numChannels));
    for (auto index : lfe)
        list[static_cast<size_t>(index)].isLFE = true;
    return list;
}

// ---------------------------------------------------------------------------
// Split and rebuild

TEST(AmbienceSplitTest, SplitGivesTheMeanAndHalfTheDifferenceToTheOthersMean)
{
    // A fixed seed makes any failing sample repeat on every run.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const int n = 37;
    for (int channels = 2; channels <= 16; ++channels)
    {
        juce::AudioBuffer<float> x(channels, n), parts(channels, n);
        std::vector<float> mean(n);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                x.setSample(ch, i, noise(random));

        LiteAndStandardProcessor::split(x.getArrayOfReadPointers(), channels, n, mean.data(),
                                        parts.getArrayOfWritePointers());
        for (int i = 0; i < n; ++i)
        {
            double sum = 0.0;
            for (int ch = 0; ch < channels; ++ch)
                sum += x.getSample(ch, i);
            ASSERT_NEAR(mean[static_cast<size_t>(i)], sum / channels, 1e-5) << channels;
            for (int k = 0; k < channels; ++k)
            {
                // With channels = 2 and x = (1, -1): sum = 0, so for k = 0 the other channels'
                // mean is -1 and the part is (-1 - 1) / 2 = -1.
                const double othersMean = (sum - x.getSample(k, i)) / (channels - 1);
                ASSERT_NEAR(parts.getSample(k, i), (othersMean - x.getSample(k, i)) / 2.0, 1e-5)
                    << channels << " channels, part " << k;
            }
        }

        // Untouched parts rebuild the input; stated tolerance 1e-5 of the peak.
        juce::AudioBuffer<float> rebuilt(channels, n);
        // The parts go back unchanged, so the rebuild must return the input exactly up to
        // rounding.
        LiteAndStandardProcessor::rebuild(mean.data(), parts.getArrayOfReadPointers(), channels, n,
                                          rebuilt.getArrayOfWritePointers());
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_NEAR(rebuilt.getSample(ch, i), x.getSample(ch, i), 1e-5f) << channels;
    }
}

TEST(AmbienceSplitTest, StereoPartsAreHalfTheSideSignal)
{
    const float left[] = {1.0f, 0.5f}, right[] = {-1.0f, 0.25f};
    const float* x[] = {left, right};
    float mean[2], p0[2], p1[2];
    float* parts[] = {p0, p1};
    // Frame 0: mean (1 - 1) / 2 = 0, p0 = (right - left) / 2 = -1, p1 = +1. Frame 1: p0 = (0.25 -
    // 0.5) / 2 = -0.125. EXPECT_EQ demands these exact floats.
    LiteAndStandardProcessor::split(x, 2, 2, mean, parts);
    EXPECT_EQ(mean[0], 0.0f);
    EXPECT_EQ(p0[0], -1.0f);
    EXPECT_EQ(p1[0], 1.0f);
    EXPECT_EQ(p0[1], (0.25f - 0.5f) / 2.0f);
    EXPECT_EQ(p1[1], (0.5f - 0.25f) / 2.0f);
}

// ---------------------------------------------------------------------------
// The chain, built by its factory for an owner

class ChainFixture
{
public:
    // The dynamic_cast to a reference throws std::bad_cast if the factory returns any other
    // IMainProcessor type. The members are built in declaration order, so owner exists before its
    // address and layout reach the factory.
    ChainFixture(const ChannelInfoList& list, double rate = 48000.0, int blockSize = 480)
        : owner(juce::AudioChannelSet::discreteChannels(static_cast<int>(list.size()))),
          chain(kelvane::LiteAndStandardMainProcessorFactory().create(&owner, owner.getBusesLayout(), list)),
          processor(*dynamic_cast<kelvane::LiteAndStandardMainProcessor&>(*chain).getProcessor())
    {
        // The chain is always prepared here, before any processBlock call.
        chain->prepareToPlay(rate, blockSize);
    }

    void process(juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        // MIDI is unused, so an empty buffer is passed on each call.
        chain->processBlock(buffer, midi);
    }

    // Runs blocks of a constant value per channel; returns the last block.
    juce::AudioBuffer<float> runConstant(const std::vector<float>& values, int blocks, int blockSize)
    {
        // One buffer serves every block. It is refilled before each block because processing
        // overwrites the samples in place.
        juce::AudioBuffer<float> buffer(static_cast<int>(values.size()), blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), values[static_cast<size_t>(ch)], blockSize);
            process(buffer);
        }
        // The caller gets a copy of the last processed block.
        return buffer;
    }

    // Must stay declared before chain, since the chain is built from it.
    AmbienceOwnerProcessor owner;
    std::unique_ptr<kelvane::IMainProcessor> chain;
    // Refers into the chain's own processor, so it stays valid only while chain lives.
    LiteAndStandardProcessor& processor;
};

TEST(AmbienceChainTest, FactoryMapsTheFullRangeChannelsInHostOrder)
{
    // 5.1 with the LFE at host index 3.
    ChainFixture fixture(listWithLfeAt(6, {3})); // 5.1
    EXPECT_EQ(fixture.processor.getNumFullRangeChannels(), 5);
    // Host indices map to full-range indices with the LFE skipped: host 4 becomes 3 and host 5
    // becomes 4.
    const std::map<int, int> expected{{0, 0}, {1, 1}, {2, 2}, {4, 3}, {5, 4}};
    EXPECT_EQ(fixture.processor.getChannelMap(), expected);
    EXPECT_EQ(fixture.chain->getBusesLayout(), fixture.owner.getBusesLayout());
    EXPECT_EQ(fixture.processor.getBusesLayout(), fixture.owner.getBusesLayout());
    // The filter and the delay are sized for the 5 full-range channels, not for all 6.
    EXPECT_EQ(fixture.processor.getLowPass().getTotalNumInputChannels(), 5);
    EXPECT_EQ(fixture.processor.getSmoothDelay().getNumChannelProcessors(), 5);
    EXPECT_EQ(fixture.chain->getName(), juce::String());
}

TEST(AmbienceChainTest, UntreatedAmbienceGivesTheInputBackWithLfeMixedIn)
{
    // With the delay at 0 ms and direct current (which the low-pass passes at
    // unity once settled), the ambience parts come through unchanged: every
    // layout gives its input back. Stated tolerance: 1e-4.
    struct Layout
    {
        int channels;
        std::vector<int> lfe;
    };
    // The layouts cover no LFE, two LFEs, an LFE at index 0 and an odd 17 channels.
    for (const auto& layout : {Layout{2, {}}, Layout{3, {1}}, Layout{6, {3}}, Layout{8, {3}}, Layout{12, {3}},
                               Layout{16, {3, 9}}, Layout{17, {0}}, Layout{16, {}}})
    {
        ChainFixture fixture(listWithLfeAt(layout.channels, layout.lfe));
        std::vector<float> values;
        for (int ch = 0; ch < layout.channels; ++ch)
            values.push_back(std::sin(1.7f * static_cast<float>(ch + 1)));
        // 10 blocks of 480 samples at 48 kHz make 100 ms, well past the 30 ms (1440-sample)
        // ambience fade-in.
        const auto out = fixture.runConstant(values, 10, 480);
        for (int ch = 0; ch < layout.channels; ++ch)
            for (int i : {0, 479})
                ASSERT_NEAR(out.getSample(ch, i), values[static_cast<size_t>(ch)], 1e-4f)
                    << layout.channels << " channels, channel " << ch;
    }
}

TEST(AmbienceChainTest, LfeAndSparseLayoutsTakeOnlyTheOutputGain)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    struct Layout
    {
        int channels;
        std::vector<int> lfe;
        std::vector<int> untreated;
    };
    // A layout with fewer than two full-range channels passes every channel through with only the
    // gain; in 5.1 only the LFE channel is checked.
    for (const auto& layout : {Layout{1, {}, {0}}, Layout{2, {0}, {0, 1}}, Layout{3, {0, 2}, {0, 1, 2}},
                               Layout{2, {0, 1}, {0, 1}}, Layout{6, {3}, {3}}})
    {
        ChainFixture fixture(listWithLfeAt(layout.channels, layout.lfe));
        // The delay and the low-pass are set away from their defaults, so any treatment of the
        // untreated channels would change their samples.
        fixture.owner.setValue(Type::outputGain, -6.0f);
        fixture.owner.setValue(Type::ambienceDelay, 20.0f);
        fixture.owner.setValue(Type::ambienceLowPass, 3000.0f);
        juce::AudioBuffer<float> buffer(layout.channels, 256), input(layout.channels, 256);
        // The input is kept apart from buffer, which processing overwrites. Three blocks let the
        // one-block gain ramp finish before the last block.
        for (int block = 0; block < 3; ++block)
        {
            for (int ch = 0; ch < layout.channels; ++ch)
                for (int i = 0; i < 256; ++i)
                    input.setSample(ch, i, noise(random));
            buffer.makeCopyOf(input);
            fixture.process(buffer);
        }
        // -6 dB gives 10^(-0.3), about 0.501. ASSERT_FLOAT_EQ allows only 4 ULPs, so the gain must
        // be steady across the whole last block.
        const auto gain = std::pow(10.0f, -6.0f * 0.05f);
        for (int ch : layout.untreated)
            for (int i = 0; i < 256; ++i)
                ASSERT_FLOAT_EQ(buffer.getSample(ch, i), input.getSample(ch, i) * gain) << layout.channels;
    }
}

TEST(AmbienceChainTest, OutputGainChangeRampsAcrossExactlyOneBlock)
{
    ChainFixture fixture(listWithLfeAt(1, {}));
    auto out = fixture.runConstant({1.0f}, 1, 100);
    // The default output gain is unity.
    EXPECT_EQ(out.getSample(0, 99), 1.0f);

    // -20 dB is a linear gain of 0.1.
    fixture.owner.setValue(Type::outputGain, -20.0f);
    out = fixture.runConstant({1.0f}, 1, 100);
    // The ramp is linear in gain across the block: sample i gets 1 + (0.1 - 1) * i / 100, so
    // sample 0 is 1, sample 50 is 0.55 and sample 99 is 0.109.
    EXPECT_EQ(out.getSample(0, 0), 1.0f);
    EXPECT_NEAR(out.getSample(0, 50), 1.0f + (0.1f - 1.0f) * 0.5f, 1e-5f);
    EXPECT_NEAR(out.getSample(0, 99), 1.0f + (0.1f - 1.0f) * 0.99f, 1e-5f);
    out = fixture.runConstant({1.0f}, 1, 100);
    // From the next block on, the target holds for every sample.
    EXPECT_NEAR(out.getSample(0, 0), 0.1f, 1e-6f);
    EXPECT_NEAR(out.getSample(0, 99), 0.1f, 1e-6f);
}

TEST(AmbienceChainTest, OutputGainAtItsFloorIsExactSilence)
{
    // -67.9 dB is the floor, so both the floor and a value below it must give silence.
    for (float level : {-68.0f, -67.9f})
    {
        ChainFixture fixture(listWithLfeAt(3, {2}));
        fixture.owner.setValue(Type::outputGain, level);
        // This block holds the ramp down and is not checked.
        fixture.runConstant({1.0f, 0.5f, 0.25f}, 1, 64); // the ramp down
        const float inf = std::numeric_limits<float>::infinity();
        // The infinite sample on the LFE channel must still come out as 0, whereas infinity times
        // a zero gain is NaN in IEEE arithmetic.
        auto out = fixture.runConstant({0.7f, -0.3f, inf}, 1, 64);
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ(out.getSample(ch, i), 0.0f) << level;
    }
}

TEST(AmbienceChainTest, AmbienceFadesInFromTheFloorOverThirtyMilliseconds)
{
    struct RateCase
    {
        double rate;
        int rampLength;
    };
    // 30 ms at each rate: 44100 * 0.03 = 1323, 48000 * 0.03 = 1440, 96000 * 0.03 = 2880 samples.
    for (const auto& c : {RateCase{44100.0, 1323}, RateCase{48000.0, 1440}, RateCase{96000.0, 2880}})
    {
        ChainFixture fixture(listWithLfeAt(2, {}), c.rate, 64);
        const auto& ambience = fixture.processor.getAmbienceGainDb();
        EXPECT_EQ(ambience.getRampLength(), c.rampLength);
        // The ambience gain starts at the -67.9 dB floor.
        EXPECT_EQ(ambience.getCurrentValue(), -67.9f);

        // Pure ambience (left = -right), so the output is the ambience part only:
        // the first sample is exactly silent, the mean passes at once.
        auto out = fixture.runConstant({1.0f, -1.0f}, 1, 1);
        EXPECT_EQ(out.getSample(0, 0), 0.0f);
        // After 1 + (rampLength - 2) samples one step is left: at 44.1 kHz, 1322 samples keep it
        // smoothing and sample 1323 ends the ramp.
        fixture.runConstant({1.0f, -1.0f}, 1, c.rampLength - 2);
        EXPECT_TRUE(ambience.isSmoothing());
        fixture.runConstant({1.0f, -1.0f}, 1, 1);
        EXPECT_FALSE(ambience.isSmoothing()) << c.rate;
        EXPECT_EQ(ambience.getCurrentValue(), 0.0f);
    }
}

TEST(AmbienceChainTest, AmbienceGainLevelsFollowTheRampInDecibels)
{
    // Blocks of 48 samples; 30 of them cover the 1440-sample ramp.
    ChainFixture fixture(listWithLfeAt(2, {}), 48000.0, 48);
    for (int block = 1; block <= 30; ++block)
    {
        const auto out = fixture.runConstant({1.0f, -1.0f}, 1, 48);
        // After block b the level is -67.9 + 67.9 * 48b / 1440 dB: about -65.64 dB after block 1,
        // and 0 dB after block 30.
        const float level = -67.9f + 67.9f * static_cast<float>(block * 48) / 1440.0f;
        // At the floor the expected gain is zero, not 10^(-67.9/20).
        const float gain = level > -67.9f ? std::pow(10.0f, level * 0.05f) : 0.0f;
        // The last sample sits one step short of the block's end gain.
        ASSERT_NEAR(out.getSample(0, 47), gain, 0.02f * gain + 2e-3f) << block;
    }

    // Later changes of "Ambience Gain" also take 30 ms.
    fixture.owner.setValue(Type::ambienceGain, -12.0f);
    fixture.runConstant({1.0f, -1.0f}, 1, 48);
    EXPECT_TRUE(fixture.processor.getAmbienceGainDb().isSmoothing());
    // One 48-sample block into a fresh 30 ms ramp leaves 1440 - 48 = 1392 steps.
    EXPECT_EQ(fixture.processor.getAmbienceGainDb().getRemainingSteps(), 1440 - 48);
    const auto out = fixture.runConstant({1.0f, -1.0f}, 30, 48);
    // After 30 more blocks (1440 samples) the ramp has settled at 10^(-0.6), about 0.251.
    EXPECT_NEAR(out.getSample(0, 47), std::pow(10.0f, -12.0f * 0.05f), 1e-4f);
}

TEST(AmbienceChainTest, StageParametersFollowTheHostParameters)
{
    ChainFixture fixture(listWithLfeAt(2, {}));
    fixture.owner.setValue(Type::ambienceLowPass, 3000.0f);
    fixture.owner.setValue(Type::ambienceDelay, 30.0f);
    fixture.runConstant({0.0f, 0.0f}, 1, 32);
    EXPECT_NEAR(fixture.processor.getLowPass().getFreqParameter().get(), 0.115789f, 1e-6f);
    EXPECT_NEAR(fixture.processor.getLowPass().getFilterState(0).cutoff, 3000.0f, 0.01f);
    EXPECT_NEAR(fixture.processor.getSmoothDelay().getDelayParameter().get(), 30.0f, 1e-5f);
    // Resonance stays at 0.5 and interpolation at 10 here; the test sets no host parameter for
    // either.
    EXPECT_EQ(fixture.processor.getLowPass().getResonanceParameter().get(), 0.5f);
    EXPECT_EQ(fixture.processor.getSmoothDelay().getInterpolationParameter().get(), 10.0f);
    // The formula puts 250 Hz at 0 and 24000 Hz at 1; 22000 Hz gives 21750 / 23750, about 0.916.
    EXPECT_EQ(LiteAndStandardProcessor::normalisedCutoffFor(22000.0f), (22000.0f - 250.0f) / 23750.0f);
}

TEST(AmbienceChainTest, DelayedAmbienceMovesTheSideSignalOnly)
{
    // Stereo, 10 ms delay: after the fades, the output is the mean plus the
    // side signal delayed by 480 samples (the low-pass at its top is close to
    // transparent for a slow signal).
    ChainFixture fixture(listWithLfeAt(2, {}), 48000.0, 480);
    // 10 ms at 48 kHz is 480 samples, exactly one block.
    fixture.owner.setValue(Type::ambienceDelay, 10.0f);
    juce::AudioBuffer<float> buffer(2, 480);
    std::vector<float> side;
    for (int block = 0; block < 20; ++block)
    {
        for (int i = 0; i < 480; ++i)
        {
            const auto t = static_cast<float>(block * 480 + i);
            // Left is mean + s and right is mean - s, so the split gives stereo parts of -s and +s
            // around a constant mean of 0.25.
            const auto s = 0.5f * std::sin(t * 0.01f);
            side.push_back(s);
            buffer.setSample(0, i, 0.25f + s);
            buffer.setSample(1, i, 0.25f - s);
        }
        fixture.process(buffer);
    }
    for (int i = 0; i < 480; i += 37)
    {
        // The last block is block 19, so sample i is compared with side index 19 * 480 + i - 480 =
        // 18 * 480 + i.
        const auto delayedSide = side[static_cast<size_t>(19 * 480 + i - 480)];
        EXPECT_NEAR(buffer.getSample(0, i), 0.25f + delayedSide, 1e-3f) << i;
        EXPECT_NEAR(buffer.getSample(1, i), 0.25f - delayedSide, 1e-3f) << i;
    }
}

TEST(AmbienceChainTest, DenormalsAreFlushedWhileTheChainRuns)
{
    // denorm_min is about 1.4e-45, so a thousand times it is still far below the smallest normal
    // float.
    const float tiny = std::numeric_limits<float>::denorm_min() * 1000.0f;
    ASSERT_TRUE(std::fpclassify(tiny) == FP_SUBNORMAL);

    // Subnormal input counts as zero inside the chain.
    ChainFixture fresh(listWithLfeAt(2, {}));
    // ±tiny has mean 0 and parts ±tiny; with subnormals read as zero the output is exactly 0 after
    // two blocks.
    auto out = fresh.runConstant({tiny, -tiny}, 2, 480);
    EXPECT_EQ(out.getSample(0, 479), 0.0f);
    EXPECT_EQ(out.getSample(1, 479), 0.0f);

    // Decaying tails never come out subnormal.
    ChainFixture fixture(listWithLfeAt(2, {}));
    // Five blocks of loud ambience leave tails in the filter and delay that decay while the tiny
    // input runs.
    fixture.runConstant({1.0f, -1.0f}, 5, 480);
    out = fixture.runConstant({tiny, -tiny}, 1, 480);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 480; ++i)
            ASSERT_NE(std::fpclassify(out.getSample(ch, i)), FP_SUBNORMAL) << ch << ", " << i;

    // The caller's floating-point mode is back afterwards.
    volatile float check = tiny;
    // volatile keeps the product from being folded at compile time. If flush-to-zero were still
    // active, tiny * 1 would read as 0 and fail this check.
    EXPECT_GT(check * 1.0f, 0.0f);
}

TEST(AmbienceChainTest, LongerBlocksThanPreparedAndReleaseAreSafe)
{
    // Prepared for 64 samples, then run on blocks of 1000.
    ChainFixture fixture(listWithLfeAt(2, {}), 48000.0, 64);
    auto out = fixture.runConstant({0.5f, 0.5f}, 2, 1000);
    // Equal channels carry no side signal, so the output is the mean, 0.5.
    EXPECT_NEAR(out.getSample(0, 999), 0.5f, 1e-5f);
    fixture.chain->releaseResources();
    // Release empties the delay's per-channel processors; prepareToPlay below rebuilds them.
    EXPECT_EQ(fixture.processor.getSmoothDelay().getNumChannelProcessors(), 0);
    fixture.chain->prepareToPlay(48000.0, 64);
    out = fixture.runConstant({0.5f, 0.5f}, 2, 64);
    EXPECT_NEAR(out.getSample(0, 63), 0.5f, 1e-5f);

    // A buffer missing channels of the chain's configuration gets the output gain only.
    juce::AudioBuffer<float> narrow(1, 64);
    juce::FloatVectorOperations::fill(narrow.getWritePointer(0), 0.3f, 64);
    fixture.process(narrow);
    EXPECT_EQ(narrow.getSample(0, 10), 0.3f);
}

TEST(AmbienceChainTest, AChainWithoutItsOwnersParametersUsesTheDefaults)
{
    // With a null owner and an empty layout, the chain runs on its defaults. Pure side input of
    // ±0.5 returning after 2560 samples, past the 1440-sample fade, shows a 0 dB ambience gain and
    // no audible delay.
    auto chain = kelvane::LiteAndStandardMainProcessorFactory().create(nullptr, {}, listWithLfeAt(2, {}));
    chain->prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    for (int block = 0; block < 10; ++block)
    {
        juce::FloatVectorOperations::fill(buffer.getWritePointer(0), 0.5f, 256);
        juce::FloatVectorOperations::fill(buffer.getWritePointer(1), -0.5f, 256);
        chain->processBlock(buffer, midi);
    }
    EXPECT_NEAR(buffer.getSample(0, 255), 0.5f, 1e-4f);
    EXPECT_NEAR(buffer.getSample(1, 255), -0.5f, 1e-4f);
}

} // namespace
