/*
 * Tests ObjCAudioTapWrapper, the interface-side tap wrapper, against a real engine AudioTap
 * reached through an EngineTapBridge. In fixture tests, the AudioFactoryInstalled base installs
 * the engine-backed factory. The fixture prepares the tap with an input-only layout, writes
 * numbered samples through processBlock, and pumps pending messages on teardown. The tests cover
 * reads and discards, id equality, the values a gone tap gives, channel-count notices, listener
 * removal from every caller, and how the two factory slots interact.
 */
#include "AudioFactoryFixture.h"

#include "JUCEWrappers/Swift/Factory.h"
#include "QuarnAudio/Swift/ObjCAudioTapWrapper.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace kelvane
{
namespace
{

using JUCEWrappersSwift::ObjCAudioBufferWrapper;
using QuarnAudioSwift::ObjCAudioTapWrapper;
using QuarnBasics::Int;

// An input bus only, with no output bus, is the layout the tap is prepared with.
juce::AudioProcessor::BusesLayout inputLayout(const juce::AudioChannelSet& set)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    return layout;
}

// Base classes are constructed before members and destroyed after them, so the factory is
// installed before `bridge` exists and reset only after it is gone.
struct TapWrapperTest : test::AudioFactoryInstalled, ::testing::Test
{
    AudioTap tap;
    std::shared_ptr<test::EngineTapBridge> bridge = std::make_shared<test::EngineTapBridge>(tap);

    void prepare(const juce::AudioChannelSet& set)
    {
        ASSERT_TRUE(tap.setBusesLayout(inputLayout(set)));
        tap.prepareToPlay(48000.0, 512);
    }

    // Prepares the tap on a thread of its own, as a host's preparing thread does.
    void prepareElsewhere(const juce::AudioChannelSet& set)
    {
        std::thread preparing([&] { prepare(set); });
        preparing.join();
    }

    // Blocks whose sample i of channel c is c * 1000 + i, counting on from `first`.
    void process(int numChannels, int numSamples, int first = 0)
    {
        // For example, channel 1 with first = 512 and s = 188 holds 1000 + 512 + 188 = 1700, the
        // value read back at buffer[1][700].
        juce::AudioBuffer<float> block(numChannels, numSamples);
        for (int c = 0; c < numChannels; ++c)
            for (int s = 0; s < numSamples; ++s)
                block.setSample(c, s, static_cast<float>(c * 1000 + first + s));
        juce::MidiBuffer midi;
        tap.processBlock(block, midi);
    }

    // Runs queued messages while the tap and bridge are still alive.
    ~TapWrapperTest() override { test::pumpPending(); }
};

TEST_F(TapWrapperTest, ReadsReachTheEngineTap)
{
    prepare(juce::AudioChannelSet::stereo());
    auto wrapper = ObjCAudioTapWrapper::create(bridge);
    process(2, 512, 0);
    process(2, 512, 512);
    process(2, 512, 1024);

    EXPECT_EQ(wrapper->numChannels(), 2);
    EXPECT_EQ(wrapper->sampleRate(), 48000.0);
    // Three blocks of 512 make 1536 readable samples.
    EXPECT_EQ(wrapper->readableSize(), 1536);

    auto buffer = ObjCAudioBufferWrapper::makeAndClearBuffer(2, 1024);
    ASSERT_TRUE(wrapper->readAndDiscardAudioSamples(buffer));
    // The samples come out in order across block boundaries: buffer[c][i] is c * 1000 + i.
    EXPECT_EQ(buffer[0][0], 0.0f);
    EXPECT_EQ(buffer[0][1023], 1023.0f);
    EXPECT_EQ(buffer[1][700], 1700.0f);
    // 1536 − 1024 leaves 512.
    EXPECT_EQ(wrapper->readableSize(), 512);

    // Too few readable: nothing read, nothing consumed.
    EXPECT_FALSE(wrapper->readAndDiscardAudioSamples(buffer));
    EXPECT_EQ(wrapper->readableSize(), 512);
    // A failed read leaves the buffer's contents as they were.
    EXPECT_EQ(buffer[0][0], 0.0f);

    wrapper->discardAudioSamples(256);
    // 512 − 256 leaves 256.
    EXPECT_EQ(wrapper->readableSize(), 256);
}

TEST_F(TapWrapperTest, IdIsANewEqualWrapperAtEveryRead)
{
    auto wrapper = ObjCAudioTapWrapper::create(bridge);
    const auto first = wrapper->id();
    const auto second = wrapper->id();

    // Each read gives a distinct uuid object, but they compare equal by value and match the engine
    // tap's id.
    EXPECT_NE(first.internalUuid(), second.internalUuid());
    EXPECT_TRUE(first == second);
    EXPECT_EQ(first.toString(), tap.getId().toString());

    AudioTap otherTap;
    auto other = ObjCAudioTapWrapper::create(std::make_shared<test::EngineTapBridge>(otherTap));
    EXPECT_FALSE(other->id() == first);
    // Released while otherTap, which it reads, is still in scope.
    other.reset();
}

TEST_F(TapWrapperTest, OnceTheTapIsGoneCountsReadZeroAndReadsFail)
{
    prepare(juce::AudioChannelSet::stereo());
    process(2, 512);
    auto wrapper = ObjCAudioTapWrapper::create(bridge);
    // Set after the wrapper exists, to model a tap that goes away under a live wrapper.
    bridge->gone = true;

    // The bridge's nullopt values reach the caller as 0.
    EXPECT_EQ(wrapper->numChannels(), 0);
    EXPECT_EQ(wrapper->readableSize(), 0);
    auto buffer = ObjCAudioBufferWrapper::makeAndClearBuffer(2, 256);
    EXPECT_FALSE(wrapper->readAndDiscardAudioSamples(buffer));
    // A gone tap's id equals a wrapper over a null uuid.
    EXPECT_TRUE(wrapper->id() == JUCEWrappersSwift::ObjCUuidWrapper(nullptr));
}

TEST_F(TapWrapperTest, ChannelCountChangesArePublishedOnThePreparingThreadOnlyWhenTheyChange)
{
    prepare(juce::AudioChannelSet::stereo());
    auto wrapper = ObjCAudioTapWrapper::create(bridge);

    struct Notice
    {
        Int count;
        std::thread::id thread;
    };
    std::vector<Notice> notices;
    auto early = wrapper->numChannelsPublisher().sink(
        [&](Int count) {
            notices.push_back({count, std::this_thread::get_id()});
        });

    std::thread::id preparingThread;
    std::thread preparing(
        [&]
        {
            preparingThread = std::this_thread::get_id();
            prepare(juce::AudioChannelSet::create5point1());
            prepare(juce::AudioChannelSet::create5point1()); // the same count: no notice
        });
    preparing.join();

    // Delivered before prepareToPlay returned: no message loop involved.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].count, 6);
    // The notice ran on the thread that called prepare, not on the test thread.
    EXPECT_EQ(notices[0].thread, preparingThread);

    // A new subscriber receives only later changes.
    std::vector<Int> late;
    auto lateSubscription = wrapper->numChannelsPublisher().sink([&](Int count) { late.push_back(count); });
    // Nothing is replayed to a new subscriber on subscribing.
    EXPECT_TRUE(late.empty());
    prepare(juce::AudioChannelSet::mono());
    // Both subscribers hear the change from 6 to 1.
    EXPECT_EQ(late, std::vector<Int>{1});
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].count, 1);
}

TEST_F(TapWrapperTest, AReleasedWrapperUnregistersAndHearsNothingMore)
{
    prepare(juce::AudioChannelSet::stereo());
    auto wrapper = ObjCAudioTapWrapper::create(bridge);
    int notices = 0;
    auto subscription = wrapper->numChannelsPublisher().sink([&] { ++notices; });
    // Subscribing made the wrapper register exactly one listener with the bridge.
    EXPECT_EQ(bridge->listenersAdded, 1);

    wrapper.reset();
    // Releasing the wrapper removes its listener at once, before any message pumping.
    EXPECT_EQ(bridge->listenersRemoved, 1);
    prepareElsewhere(juce::AudioChannelSet::create5point1()); // would reach a freed listener if one were left
    EXPECT_EQ(notices, 0);
}

TEST_F(TapWrapperTest, ReleasedOnAnyThreadItUnregistersAtOnce)
{
    for (const auto caller : test::allCallers)
    {
        SCOPED_TRACE(test::describe(caller));
        // Reset for each caller, so each pass checks exactly one removal.
        bridge->listenersRemoved = 0;
        auto wrapper = ObjCAudioTapWrapper::create(bridge);
        test::callFrom(caller, [&] { wrapper.reset(); });

        EXPECT_EQ(bridge->listenersRemoved, 1);
    }
    prepareElsewhere(juce::AudioChannelSet::create5point1()); // would reach a freed listener if one were left
}

TEST_F(TapWrapperTest, MakingOneNeedsTheAudioFactory)
{
    // A death test runs its statement in a child process, so resetting the factory there leaves
    // the fixture's factory installed.
    EXPECT_DEATH(
        {
            QuarnAudioSwift::Factory::reset();
            (void)ObjCAudioTapWrapper::create(bridge);
        },
        "audio object factory is used before");
}

// Not a fixture test: it sets and clears both factory slots itself.
TEST(AudioFactorySlotTest, SettingTheAudioSlotSetsTheFrameworkSlotToTheSameFactory)
{
    test::EngineAudioFactory factory;
    QuarnAudioSwift::Factory::reset();
    JUCEWrappersSwift::Factory::setShared(JUCEWrappersObjC_ObjectFactory::instance());
    EXPECT_FALSE(QuarnAudioSwift::Factory::isSet()); // the framework slot alone fills nothing else

    QuarnAudioSwift::Factory::setShared(factory);
    EXPECT_EQ(&QuarnAudioSwift::Factory::shared(), &factory);
    // Compared through the framework-factory base, because with multiple inheritance that base
    // subobject's address can differ from the factory's own.
    EXPECT_EQ(&JUCEWrappersSwift::Factory::shared(),
              static_cast<const JUCEWrappersSwift::JUCEWrappersSwift_ObjCObjectFactory*>(&factory));

    QuarnAudioSwift::Factory::reset();
    // Resetting the audio slot clears the framework slot as well.
    EXPECT_FALSE(JUCEWrappersSwift::Factory::isSet());
    // Reading an empty audio slot ends the process with this message.
    EXPECT_DEATH((void)QuarnAudioSwift::Factory::shared(), "audio object factory is used before");
}

} // namespace
} // namespace kelvane
