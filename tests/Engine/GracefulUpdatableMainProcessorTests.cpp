#include "Engine/GracefulUpdatableMainProcessor.h"
#include "Engine/LinearSmoothedValue.h"

#include "support/AmbienceOwnerProcessor.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace
{

using kelvane::ChannelInfo;
using kelvane::ChannelInfoList;
using kelvane::GracefulUpdatableMainProcessor;
using kelvane::IGracefulUpdatableProcessor;
using kelvane::LinearSmoothedValue;
using kelvane::test::AmbienceOwnerProcessor;
using kelvane::test::pumpUntil;

// ---------------------------------------------------------------------------
// The linear smoothed value

TEST(LinearSmoothedValueTest, RampsLinearlyOverItsLengthAndStopsAtTheTarget)
{
    LinearSmoothedValue value;
    value.reset(100);
    value.setTargetValue(-10.0f);
    EXPECT_EQ(value.getRemainingSteps(), 100);
    EXPECT_FLOAT_EQ(value.skip(25), -2.5f);
    EXPECT_FLOAT_EQ(value.skip(50), -7.5f);
    EXPECT_EQ(value.skip(30), -10.0f);
    EXPECT_FALSE(value.isSmoothing());
}

TEST(LinearSmoothedValueTest, SettingTheSameTargetKeepsTheRampGoing)
{
    LinearSmoothedValue value;
    value.reset(100);
    value.setTargetValue(10.0f);
    value.skip(40);
    value.setTargetValue(10.0f + 5e-7f); // within one float epsilon of 10
    EXPECT_EQ(value.getRemainingSteps(), 60);
    EXPECT_FLOAT_EQ(value.skip(30), 7.0f);

    value.setTargetValue(0.0f); // a real change starts a full ramp from here
    EXPECT_EQ(value.getRemainingSteps(), 100);
    EXPECT_FLOAT_EQ(value.skip(50), 3.5f);
}

TEST(LinearSmoothedValueTest, WithoutARampLengthATargetIsTakenAtOnce)
{
    LinearSmoothedValue value;
    value.setTargetValue(-6.0f);
    EXPECT_EQ(value.getCurrentValue(), -6.0f);
    EXPECT_EQ(value.getTargetValue(), -6.0f);
    EXPECT_EQ(value.getRemainingSteps(), 0);
}

TEST(LinearSmoothedValueTest, ResetEndsARampAtItsTarget)
{
    LinearSmoothedValue value;
    value.reset(10);
    value.setTargetValue(4.0f);
    value.skip(5);
    value.reset(20);
    EXPECT_EQ(value.getCurrentValue(), 4.0f);
    EXPECT_EQ(value.getRampLength(), 20);
    EXPECT_FALSE(value.isSmoothing());
}

struct EqualityCase
{
    float a;
    float b;
    bool equal;
};

class SmoothedValueEqualityTest : public ::testing::TestWithParam<EqualityCase>
{
};

TEST_P(SmoothedValueEqualityTest, FollowsTheToleranceRule)
{
    const auto& c = GetParam();
    EXPECT_EQ(LinearSmoothedValue::approximatelyEqual(c.a, c.b), c.equal);
    EXPECT_EQ(LinearSmoothedValue::approximatelyEqual(c.b, c.a), c.equal);
}

INSTANTIATE_TEST_SUITE_P(Cases, SmoothedValueEqualityTest,
                         ::testing::Values(EqualityCase{1.0f, 1.0f, true}, EqualityCase{0.0f, 1.0e-38f, true},
                                           EqualityCase{0.0f, 1.0e-37f, false},
                                           EqualityCase{1000.0f, 1000.00006f, true},
                                           EqualityCase{1000.0f, 1000.001f, false},
                                           EqualityCase{-67.9f, -67.8f, false},
                                           EqualityCase{INFINITY, INFINITY, true},
                                           EqualityCase{INFINITY, 3.0e38f, false},
                                           EqualityCase{NAN, NAN, false}));

// ---------------------------------------------------------------------------
// Fade arithmetic

TEST(GracefulFadeTest, GainIsZeroAtAndBelowMinus48dB)
{
    EXPECT_EQ(IGracefulUpdatableProcessor::fadeGainOf(-48.0f), 0.0f);
    EXPECT_EQ(IGracefulUpdatableProcessor::fadeGainOf(-90.0f), 0.0f);
    EXPECT_NEAR(IGracefulUpdatableProcessor::fadeGainOf(-47.9f), 0.004027f, 1e-6f);
    EXPECT_EQ(IGracefulUpdatableProcessor::fadeGainOf(0.0f), 1.0f);
    EXPECT_NEAR(IGracefulUpdatableProcessor::fadeGainOf(-6.0f), 0.501187f, 1e-6f);
}

TEST(GracefulFadeTest, FadeLastsFiftyMilliseconds)
{
    EXPECT_EQ(IGracefulUpdatableProcessor::fadeLengthFor(44100.0), 2205);
    EXPECT_EQ(IGracefulUpdatableProcessor::fadeLengthFor(48000.0), 2400);
    EXPECT_EQ(IGracefulUpdatableProcessor::fadeLengthFor(96000.0), 4800);
    EXPECT_EQ(IGracefulUpdatableProcessor::fadeLengthFor(0.0), 0);
}

// ---------------------------------------------------------------------------
// Renewal

// A chain that halves its input, so that its presence shows in the output.
class HalvingChain : public kelvane::IMainProcessor
{
public:
    explicit HalvingChain(ChannelInfoList listToUse) : list(std::move(listToUse)) {}

    void prepareToPlay(double sampleRate, int maximumBlockSize) override
    {
        preparedRate = sampleRate;
        preparedBlockSize = maximumBlockSize;
        ++prepareCount;
    }
    void releaseResources() override { ++releaseCount; }
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        buffer.applyGain(0.5f);
        ++blocks;
    }
    using kelvane::IMainProcessor::processBlock;

    ChannelInfoList list;
    double preparedRate = 0.0;
    int preparedBlockSize = 0;
    int prepareCount = 0;
    int releaseCount = 0;
    int blocks = 0;
};

struct FactoryLog
{
    std::vector<ChannelInfoList> lists;
    std::function<void()> duringCreate;
};

class HalvingChainFactory : public kelvane::IMainProcessorFactory
{
public:
    explicit HalvingChainFactory(FactoryLog& logToUse) : log(logToUse) {}

    std::unique_ptr<kelvane::IMainProcessor> create(juce::AudioProcessor*, const juce::AudioProcessor::BusesLayout& layout,
                                                    ChannelInfoList list) override
    {
        log.lists.push_back(list);
        if (log.duringCreate)
            log.duringCreate();
        auto chain = std::make_unique<HalvingChain>(std::move(list));
        chain->setBusesLayout(layout);
        return chain;
    }

private:
    FactoryLog& log;
};

ChannelInfoList flags(std::initializer_list<bool> lfe)
{
    ChannelInfoList list;
    for (auto f : lfe)
        list.push_back(ChannelInfo{f});
    return list;
}

class RenewalTest : public ::testing::Test
{
protected:
    explicit RenewalTest(const juce::AudioChannelSet& channels = juce::AudioChannelSet::stereo())
        : owner(channels), holder(&owner, std::make_unique<HalvingChainFactory>(log))
    {
        holder.setBusesLayout(owner.getBusesLayout());
    }

    // Runs one block of ones and returns it.
    juce::AudioBuffer<float> block(int numSamples)
    {
        juce::AudioBuffer<float> buffer(owner.getTotalNumOutputChannels(), numSamples);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), 1.0f, numSamples);
        juce::MidiBuffer midi;
        holder.processBlock(buffer, midi);
        return buffer;
    }

    HalvingChain* chain() { return dynamic_cast<HalvingChain*>(holder.getMainProcessor()); }

    bool renewed()
    {
        return pumpUntil([this] { return holder.getMainProcessor() != nullptr && !holder.isSilent(); });
    }

    // The host preparing from its own thread at 96 kHz / 128 while the message
    // thread builds the next chain.
    struct HostPrepare
    {
        std::thread thread;
        std::atomic<bool> done{false};
        std::atomic<bool> doneDuringBuild{true};
    };

    void prepareFromHostDuringBuild(HostPrepare& host)
    {
        log.duringCreate = [this, &host]
        {
            host.thread = std::thread(
                [this, &host]
                {
                    holder.prepareToPlay(96000.0, 128);
                    host.done = true;
                });
            // Give the host thread ample opportunity to get in the way.
            juce::WaitableEvent().wait(100);
            host.doneDuringBuild = host.done.load();
        };
    }

    FactoryLog log;
    AmbienceOwnerProcessor owner;
    GracefulUpdatableMainProcessor holder;
};

TEST_F(RenewalTest, WithoutAChainAudioPassesDry)
{
    holder.prepareToPlay(48000.0, 256);
    auto out = block(256);
    EXPECT_EQ(holder.getMainProcessor(), nullptr);
    EXPECT_EQ(out.getSample(0, 0), 1.0f);
    EXPECT_EQ(out.getSample(1, 255), 1.0f);
    EXPECT_EQ(holder.getFadingDuration(), 2400);
}

TEST_F(RenewalTest, FadesOutGoesSilentSwapsAndFadesIn)
{
    holder.prepareToPlay(48000.0, 480);
    holder.requestToRenewMainProcessor(flags({false, false}));
    EXPECT_FALSE(holder.isSilent());

    // 2400 samples of fade: five blocks of 480, each a ramp between the gains
    // of its start and end levels.
    for (int b = 0; b < 5; ++b)
    {
        auto out = block(480);
        const auto startDb = -48.0f * static_cast<float>(b) / 5.0f;
        const auto endDb = -48.0f * static_cast<float>(b + 1) / 5.0f;
        EXPECT_NEAR(out.getSample(0, 0), IGracefulUpdatableProcessor::fadeGainOf(startDb), 1e-4f) << b;
        const auto endGain = IGracefulUpdatableProcessor::fadeGainOf(endDb);
        const auto startGain = IGracefulUpdatableProcessor::fadeGainOf(startDb);
        EXPECT_NEAR(out.getSample(1, 479), startGain + (endGain - startGain) * 479.0f / 480.0f, 1e-4f) << b;
    }
    EXPECT_TRUE(holder.isSilent());

    // Silent until the new chain is in: every block comes out zeroed.
    auto silentBlock = block(64);
    EXPECT_EQ(silentBlock.getMagnitude(0, 64), 0.0f);
    EXPECT_EQ(holder.getMainProcessor(), nullptr);

    ASSERT_TRUE(renewed());
    ASSERT_NE(chain(), nullptr);
    EXPECT_EQ(chain()->preparedRate, 48000.0);
    EXPECT_EQ(chain()->preparedBlockSize, 480);
    ASSERT_EQ(log.lists.size(), 1u);
    EXPECT_EQ(log.lists[0], flags({false, false}));

    // Fade in from -48 dB through the chain (which halves), over 2400 samples.
    auto first = block(480);
    EXPECT_EQ(first.getSample(0, 0), 0.0f);
    EXPECT_NEAR(first.getSample(0, 479), 0.5f * IGracefulUpdatableProcessor::fadeGainOf(-48.0f + 9.6f), 1e-3f);
    for (int b = 0; b < 4; ++b)
        block(480);
    auto steady = block(480);
    EXPECT_EQ(steady.getSample(0, 0), 0.5f);
    EXPECT_EQ(steady.getSample(1, 479), 0.5f);
    EXPECT_EQ(chain()->blocks, 6);
}

// A renewal waits for blocks to carry its fade; while none come (a host that
// stopped processing, a Standalone without a device) the message thread looks
// for silence rarely, as soon as blocks come again it looks closely, and when
// they stop again it slows down again.
TEST_F(RenewalTest, WithoutBlocksTheLookForSilenceSlowsDownAndBlocksSpeedItUpAgain)
{
    holder.prepareToPlay(48000.0, 480);
    EXPECT_EQ(holder.silencePollInterval(), 0);
    holder.requestToRenewMainProcessor(flags({false, false}));
    EXPECT_EQ(holder.silencePollInterval(), 2);

    ASSERT_TRUE(pumpUntil([this] { return holder.silencePollInterval() == 32; }));
    kelvane::test::pumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(holder.silencePollInterval(), 32);

    block(480);
    ASSERT_TRUE(pumpUntil([this] { return holder.silencePollInterval() == 2; }));

    // The host stops again with the fade a fifth done.
    ASSERT_TRUE(pumpUntil([this] { return holder.silencePollInterval() == 32; }));
    block(480);
    ASSERT_TRUE(pumpUntil([this] { return holder.silencePollInterval() == 2; }));

    for (int b = 0; b < 3; ++b)
        block(480);
    ASSERT_TRUE(renewed());
    EXPECT_EQ(holder.silencePollInterval(), 0);
}

TEST_F(RenewalTest, RequestsWhileFadingOrSilentOnlyReplaceTheList)
{
    holder.prepareToPlay(48000.0, 1200);
    holder.requestToRenewMainProcessor(flags({false, false}));
    block(1200);
    holder.requestToRenewMainProcessor(flags({true, false})); // while fading out
    block(1200);
    ASSERT_TRUE(holder.isSilent()); // the fade was not restarted by the second request
    holder.requestToRenewMainProcessor(flags({false, true})); // while silent

    ASSERT_TRUE(renewed());
    ASSERT_EQ(log.lists.size(), 1u);
    EXPECT_EQ(log.lists[0], flags({false, true}));
}

TEST_F(RenewalTest, TheChainAlwaysGetsOneFlagPerOutputChannel)
{
    holder.prepareToPlay(44100.0, 512);
    holder.requestToRenewMainProcessor(flags({true, true, true, false})); // too long: cut
    for (int b = 0; b < 5 && !holder.isSilent(); ++b)
        block(512);
    ASSERT_TRUE(renewed());

    holder.requestToRenewMainProcessor(flags({true})); // too short: padded as full-range
    for (int b = 0; b < 5 && !holder.isSilent(); ++b)
        block(512);
    ASSERT_TRUE(pumpUntil([this] { return log.lists.size() == 2 && !holder.isSilent(); }));

    EXPECT_EQ(log.lists[0], flags({true, true}));
    EXPECT_EQ(log.lists[1], flags({true, false}));
}

TEST_F(RenewalTest, BeforeTheFirstPrepareARequestSilencesTheNextBlock)
{
    holder.requestToRenewMainProcessor(flags({false, false}));
    auto out = block(100);
    EXPECT_EQ(out.getSample(0, 0), 1.0f);
    EXPECT_NEAR(out.getSample(0, 99), 0.01f, 1e-5f); // from unity towards zero within the block
    EXPECT_TRUE(holder.isSilent());
}

TEST_F(RenewalTest, AChainForAnotherLayoutIsBypassedButStillFaded)
{
    holder.prepareToPlay(48000.0, 2400);
    holder.requestToRenewMainProcessor(flags({false, false}));
    block(2400);
    ASSERT_TRUE(renewed());
    block(2400); // faded in
    ASSERT_EQ(chain()->blocks, 1);

    // The host moves to a layout the chain was not built for.
    juce::AudioProcessor::BusesLayout quad;
    quad.inputBuses.add(juce::AudioChannelSet::quadraphonic());
    quad.outputBuses.add(juce::AudioChannelSet::quadraphonic());
    holder.setBusesLayout(quad);
    holder.prepareToPlay(48000.0, 2400);

    auto out = block(2400);
    EXPECT_EQ(chain()->blocks, 1);
    EXPECT_EQ(out.getSample(0, 0), 1.0f); // dry, at full level
    EXPECT_EQ(chain()->prepareCount, 2);

    // A fade-out still applies to the dry signal.
    holder.requestToRenewMainProcessor(flags({false, false}));
    out = block(1200);
    EXPECT_EQ(out.getSample(0, 0), 1.0f);
    EXPECT_NEAR(out.getSample(0, 1199), IGracefulUpdatableProcessor::fadeGainOf(-24.0f), 1e-3f);
    EXPECT_EQ(chain()->blocks, 1);
}

TEST_F(RenewalTest, ReleaseReachesTheChain)
{
    holder.prepareToPlay(48000.0, 2400);
    holder.requestToRenewMainProcessor(flags({false, false}));
    block(2400);
    ASSERT_TRUE(renewed());
    holder.releaseResources();
    EXPECT_EQ(chain()->releaseCount, 1);
}

TEST_F(RenewalTest, HostPrepareWaitsForASwapInProgress)
{
    holder.prepareToPlay(48000.0, 2400);
    holder.requestToRenewMainProcessor(flags({false, false}));
    block(2400);

    // While the message thread builds the chain, the host prepares from its own
    // thread at a new rate. The prepare must not run in the middle of the swap,
    // and the chain that ends up in place must be prepared at the new rate.
    HostPrepare host;
    prepareFromHostDuringBuild(host);

    ASSERT_TRUE(renewed());
    host.thread.join();
    EXPECT_FALSE(host.doneDuringBuild.load());
    ASSERT_NE(chain(), nullptr);
    EXPECT_EQ(chain()->preparedRate, 96000.0);
    EXPECT_EQ(chain()->preparedBlockSize, 128);
}

// A processor that is not prepared plays nothing: its renewal neither fades
// nor looks for silence, it builds the chain in one message and leaves the
// chain's preparing to the host's next prepare, which then fades it in. Once
// prepared again, a renewal fades as before.
struct HostCallsCase
{
    const char* name;
    int prepares;
    int releases;
    bool fades;
};

class RenewalHostCallsTest : public RenewalTest, public ::testing::WithParamInterface<HostCallsCase>
{
};

TEST_P(RenewalHostCallsTest, OnlyAPreparedProcessorWaitsForAFade)
{
    const auto& c = GetParam();
    for (int i = 0; i < juce::jmax(c.prepares, c.releases); ++i)
    {
        if (i < c.prepares)
            holder.prepareToPlay(48000.0, 480);
        if (i < c.releases)
            holder.releaseResources();
    }

    holder.requestToRenewMainProcessor(flags({true, false}));
    kelvane::test::pumpPending();

    if (c.fades)
    {
        EXPECT_GT(holder.silencePollInterval(), 0);
        EXPECT_EQ(chain(), nullptr);
        for (int b = 0; b < 5; ++b)
            block(480);
        ASSERT_TRUE(renewed());
        EXPECT_EQ(chain()->prepareCount, 1);
        return;
    }

    EXPECT_EQ(holder.silencePollInterval(), 0);
    ASSERT_NE(chain(), nullptr);
    EXPECT_FALSE(holder.isSilent());
    EXPECT_EQ(chain()->prepareCount, 0);
    ASSERT_EQ(log.lists.size(), 1u);
    EXPECT_EQ(log.lists[0], flags({true, false}));

    holder.prepareToPlay(44100.0, 256);
    EXPECT_EQ(chain()->prepareCount, 1);
    EXPECT_EQ(chain()->preparedRate, 44100.0);
    EXPECT_EQ(chain()->preparedBlockSize, 256);

    // Fades in from silence through the chain (which halves).
    auto first = block(256);
    EXPECT_EQ(first.getSample(0, 0), 0.0f);
    EXPECT_NEAR(first.getSample(1, 255),
                0.5f * IGracefulUpdatableProcessor::fadeGainOf(-48.0f + 48.0f * 256.0f / 2205.0f) * 255.0f / 256.0f,
                1e-5f);
    EXPECT_EQ(chain()->blocks, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenewalHostCallsTest,
                         ::testing::Values(HostCallsCase{"NeverPrepared", 0, 0, false},
                                           HostCallsCase{"Released", 1, 1, false},
                                           HostCallsCase{"PreparedAgain", 2, 1, true},
                                           HostCallsCase{"Prepared", 1, 0, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(RenewalTest, AReleaseDuringAFadeEndsTheRenewalWithoutItsLook)
{
    holder.prepareToPlay(48000.0, 480);
    holder.requestToRenewMainProcessor(flags({false, false}));
    block(480); // a fifth of the fade, then the host stops and releases
    EXPECT_EQ(holder.silencePollInterval(), 2);
    holder.releaseResources();

    kelvane::test::pumpPending();
    EXPECT_EQ(holder.silencePollInterval(), 0);
    ASSERT_NE(chain(), nullptr);
    EXPECT_FALSE(holder.isSilent());
    EXPECT_EQ(chain()->prepareCount, 0);

    holder.prepareToPlay(48000.0, 480);
    EXPECT_EQ(chain()->prepareCount, 1);
    EXPECT_EQ(block(480).getSample(0, 0), 0.0f); // from silence
}

TEST_F(RenewalTest, HostPrepareDuringAnUnpreparedRenewalPreparesTheNewChain)
{
    // The host prepares from its own thread while the message thread builds
    // the chain of a renewal that began unprepared: the prepare waits for the
    // swap and prepares the chain that is then in place, once.
    HostPrepare host;
    prepareFromHostDuringBuild(host);

    holder.requestToRenewMainProcessor(flags({false, false}));
    EXPECT_EQ(holder.silencePollInterval(), 0);
    ASSERT_TRUE(renewed());
    host.thread.join();
    EXPECT_FALSE(host.doneDuringBuild.load());
    EXPECT_EQ(holder.silencePollInterval(), 0);
    ASSERT_NE(chain(), nullptr);
    EXPECT_EQ(chain()->prepareCount, 1);
    EXPECT_EQ(chain()->preparedRate, 96000.0);
    EXPECT_EQ(chain()->preparedBlockSize, 128);
}

TEST(RenewalLifetimeTest, NeedsAnOwnerAndAFactory)
{
    AmbienceOwnerProcessor owner;
    FactoryLog log;
    EXPECT_DEATH(GracefulUpdatableMainProcessor(nullptr, std::make_unique<HalvingChainFactory>(log)), "owner");
    EXPECT_DEATH(GracefulUpdatableMainProcessor(&owner, nullptr), "factory");
}

TEST(RenewalLifetimeTest, DestroyingDuringARenewalIsSafe)
{
    FactoryLog log;
    AmbienceOwnerProcessor owner;
    {
        GracefulUpdatableMainProcessor holder(&owner, std::make_unique<HalvingChainFactory>(log));
        holder.prepareToPlay(48000.0, 64);
        holder.requestToRenewMainProcessor(flags({false, false}));
        juce::AudioBuffer<float> buffer(2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        holder.processBlock(buffer, midi);
    }
    kelvane::test::pumpPending();
    EXPECT_TRUE(log.lists.empty());
}

} // namespace
