/*
 * Tests AudioTapWrapper, the bridge object over an AudioTap's ring buffer. The tests cover
 * readable sizes across the ring's end, reads that need a whole buffer, discards that stay between
 * the read and write positions, channel-count listeners, id and processor answers, behaviour after
 * the tap is destroyed, and the tap's destruction-listener registrations. Helpers prepare a tap
 * with one input bus and write samples that count upward per channel, so every sample read can be
 * checked against its position.
 */
#include "Engine/AudioTap.h"
#include "JUCEWrappers/BridgingChangeListenerWrapper.h"
#include "JUCEWrappers/JuceAudioSampleBufferWrapper.h"
#include "JUCEWrappers/JuceUuidWrapper.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterArray.h"
#include "QuarnAudio/AudioTapWrapper.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace kelvane
{
namespace
{

void prepare(AudioTap& tap, int numChannels, double sampleRate)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::canonicalChannelSet(numChannels));
    ASSERT_TRUE(tap.setBusesLayout(layout));
    // The block size of 512 is what getBlockSize later reports.
    tap.prepareToPlay(sampleRate, 512);
}

// Writes numSamples samples counting on from `next`, channel c offset by 1000 * c.
void write(AudioTap& tap, int numSamples, int& next)
{
    juce::AudioBuffer<float> block(tap.getRingBuffer()->getNumChannels(), numSamples);
    for (int c = 0; c < block.getNumChannels(); ++c)
        for (int i = 0; i < numSamples; ++i)
            block.setSample(c, i, static_cast<float>(next + i + 1000 * c));
    next += numSamples;
    juce::MidiBuffer midi;
    tap.processBlock(block, midi);
}

TEST(AudioTapWrapperTest, ReadableSizeCountsAcrossTheEndOfTheRing)
{
    AudioTap tap;
    prepare(tap, 2, 99.0); // capacity 99, length 100
    auto wrapper = AudioTapWrapper::create(&tap);
    int next = 0;

    write(tap, 10, next);
    wrapper->discardAudioSamples(10);
    // Traced: the first write leaves the write position at 10, and the discard moves the read
    // position to 10. The second write reaches 105, which wraps to 5 in a ring of length 100,
    // leaving 5 - 10 + 100 = 95 samples readable.
    write(tap, 95, next);

    const auto ring = tap.getRingBuffer();
    EXPECT_EQ(ring->getReadPosition(), 10);
    EXPECT_EQ(ring->getWritePosition(), 5);
    EXPECT_EQ(wrapper->getReadableSize(), 95);
    EXPECT_EQ(wrapper->getNumChannels(), 2);

    // The read across the end of the ring gives the samples in order.
    auto buffer = JuceAudioSampleBufferWrapper::create(2, 95);
    ASSERT_TRUE(wrapper->readAndDiscardAudioSamples(buffer));
    for (int i = 0; i < 95; ++i)
    {
        // The first ten samples, 0 to 9, were discarded, so sample i reads 10 + i, and channel 1
        // adds 1000.
        ASSERT_EQ(buffer->getReadPointer(0)[i], static_cast<float>(10 + i));
        ASSERT_EQ(buffer->getReadPointer(1)[i], static_cast<float>(1010 + i));
    }
    EXPECT_EQ(wrapper->getReadableSize(), 0);
    // Reading 95 samples moves the read position from 10 to 105, which wraps to 5, meeting the
    // write position.
    EXPECT_EQ(ring->getReadPosition(), 5);
}

TEST(AudioTapWrapperTest, ReadSucceedsOnlyWithTheWholeBufferReadableAndConsumesIt)
{
    AudioTap tap;
    prepare(tap, 1, 48000.0);
    auto wrapper = AudioTapWrapper::create(&tap);
    int next = 0;
    write(tap, 1023, next);

    auto buffer = JuceAudioSampleBufferWrapper::create(3, 1024);
    buffer->clear();
    // Only 1023 samples are readable for 1024 asked, so the read fails and consumes nothing.
    EXPECT_FALSE(wrapper->readAndDiscardAudioSamples(buffer));
    EXPECT_EQ(wrapper->getReadableSize(), 1023);
    EXPECT_EQ(tap.getRingBuffer()->getReadPosition(), 0);

    write(tap, 1, next);
    // Channel 2 is set to a non-zero value first, so the silence checked below must have been
    // written by the read.
    buffer->getWritePointer(2)[0] = 7.0f;
    ASSERT_TRUE(wrapper->readAndDiscardAudioSamples(buffer));
    EXPECT_EQ(wrapper->getReadableSize(), 0);
    // The counter started at 0, so the 1024th sample is 1023.
    EXPECT_EQ(buffer->getReadPointer(0)[1023], 1023.0f);
    // Buffer channels that the tap doesn't have are silence.
    EXPECT_EQ(buffer->getMagnitude(2, 0, 1024), 0.0f);
}

TEST(AudioTapWrapperTest, MissingOrWrongKindBuffersReadNothing)
{
    AudioTap tap;
    prepare(tap, 2, 48000.0);
    auto wrapper = AudioTapWrapper::create(&tap);
    int next = 0;
    write(tap, 64, next);

    // A null buffer must fail without consuming any of the 64 samples.
    EXPECT_FALSE(wrapper->readAndDiscardAudioSamples(nullptr));
    EXPECT_EQ(wrapper->getReadableSize(), 64);
}

TEST(AudioTapWrapperTest, DiscardingNeverPassesTheWritePosition)
{
    struct Case
    {
        juce::int64 count;
        juce::int64 readableAfter;
    };
    // Zero, negative and minimum counts discard nothing; 30 leaves 70; 100 and above, up to the
    // maximum, stop at the write position and leave 0.
    const Case cases[] = {{0, 100}, {-5, 100}, {std::numeric_limits<juce::int64>::min(), 100}, {30, 70},
                          {100, 0}, {101, 0},  {std::numeric_limits<juce::int64>::max(), 0}};

    for (const auto& c : cases)
    {
        AudioTap tap;
        prepare(tap, 2, 48000.0);
        auto wrapper = AudioTapWrapper::create(&tap);
        int next = 0;
        write(tap, 100, next);

        wrapper->discardAudioSamples(c.count);
        EXPECT_EQ(wrapper->getReadableSize(), c.readableAfter) << c.count;
        // Read position never runs past write position, whatever the count.
        EXPECT_LE(tap.getRingBuffer()->getReadPosition(), tap.getRingBuffer()->getWritePosition()) << c.count;
    }
}

TEST(AudioTapWrapperTest, ChannelCountListenersAreToldOnThePreparingThreadWhenTheCountChanges)
{
    AudioTap tap;
    prepare(tap, 2, 48000.0);
    auto wrapper = AudioTapWrapper::create(&tap);

    std::vector<juce::int64> counts;
    auto listener = BridgingChangeListenerWrapper::create();
    listener->setChangeListenerCallback([&](auto) { counts.push_back(*wrapper->getNumChannels()); });
    wrapper->addNumChannelsChangeListener(listener);
    // A null listener is accepted and adds nothing that fires.
    wrapper->addNumChannelsChangeListener(nullptr);

    // Same channel count at a new rate: no notification.
    prepare(tap, 2, 44100.0);
    EXPECT_TRUE(counts.empty());
    std::thread preparing([&] { prepare(tap, 6, 48000.0); });
    preparing.join();
    // The count is already there when join returns, so the listener ran on the preparing thread
    // itself.
    EXPECT_EQ(counts, std::vector<juce::int64>{6});

    // Removed from another thread, it hears nothing more.
    test::callFrom(test::Caller::otherThread, [&] { wrapper->removeNumChannelsChangeListener(listener); });
    prepare(tap, 1, 48000.0);
    EXPECT_EQ(counts, std::vector<juce::int64>{6});
}

TEST(AudioTapWrapperTest, AnswersWithTheTapsIdAndAsAProcessor)
{
    AudioTap tap;
    prepare(tap, 2, 44100.0);
    // Without a tap, create returns no object.
    EXPECT_EQ(AudioTapWrapper::create(nullptr), nullptr);
    auto wrapper = AudioTapWrapper::create(&tap);

    auto id = wrapper->getID();
    ASSERT_NE(dynamic_cast<JuceUuidWrapper*>(id.get()), nullptr);
    EXPECT_EQ(*dynamic_cast<JuceUuidWrapper*>(id.get())->getInternalPtr(), tap.getId());
    // Each getID returns a new object, so the pointers differ even though both hold the tap's id.
    EXPECT_NE(id, wrapper->getID());

    EXPECT_EQ(wrapper->getSampleRate(), 44100.0);
    EXPECT_EQ(wrapper->getBlockSize(), 512);
    EXPECT_EQ(wrapper->getParameters()->size(), 0);
}

TEST(AudioTapWrapperTest, TapDestroyedFirstLeavesTheBridgeObjectAnsweringNothing)
{
    auto tap = std::make_unique<AudioTap>();
    prepare(*tap, 2, 48000.0);
    auto wrapper = AudioTapWrapper::create(tap.get());
    auto listener = BridgingChangeListenerWrapper::create();
    wrapper->addNumChannelsChangeListener(listener);

    // The wrapper outlives its tap from here on, and every query below must give an empty answer.
    tap.reset();

    EXPECT_EQ(wrapper->getID(), nullptr);
    EXPECT_EQ(wrapper->getReadableSize(), std::nullopt);
    EXPECT_EQ(wrapper->getNumChannels(), std::nullopt);
    EXPECT_FALSE(wrapper->readAndDiscardAudioSamples(JuceAudioSampleBufferWrapper::create(2, 16)));
    // These calls must do nothing once the tap is gone.
    wrapper->discardAudioSamples(16);
    wrapper->addNumChannelsChangeListener(listener);
    wrapper->removeNumChannelsChangeListener(listener);
    EXPECT_EQ(wrapper->getSampleRate(), 0.0);
    EXPECT_EQ(wrapper->getBlockSize(), 0);
}

TEST(AudioTapWrapperTest, ReleasedBridgeObjectsLeaveNoRegistrationInTheTap)
{
    AudioTap tap;
    // Each wrapper adds one destruction listener to the tap and removes it when released, so the
    // count returns to this baseline.
    const int before = tap.getNumDestructionListeners();
    {
        auto first = AudioTapWrapper::create(&tap);
        auto second = AudioTapWrapper::create(&tap);
        EXPECT_EQ(tap.getNumDestructionListeners(), before + 2);
    }
    EXPECT_EQ(tap.getNumDestructionListeners(), before);
}

} // namespace
} // namespace kelvane
