/*
 * Tests the spectrum analyser wrapper, first with a hand-driven buffer provider and then fed from
 * an engine tap through the tap wrapper and a reader. The provider's buffers go into an analyser
 * made for its channel count. Each full frame of fftSize samples goes to subscribers as one list
 * of bins per channel, and is stored for readSpectrum only after that. A channel count told on the
 * message thread replaces the analyser at once; one told on another thread hops there first; one
 * told during a frame delivery waits until the analyser's feeding call returns. Each fixture's
 * destructor pumps queued messages, then checks that the factory's watch saw no analyser freed
 * while fed or off the message thread.
 */
#include "AudioFactoryFixture.h"
#include "FakeBufferProviders.h"

#include "QuarnAudio/Swift/ObjCAudioTapWrapper.h"
#include "QuarnAudio/Swift/ObjCSpectrumAnalyzerWrapper.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace kelvane
{
namespace
{

using JUCEWrappersSwift::ObjCAudioBufferWrapper;
using QuarnBasics::Int;
using Spectrum = std::vector<std::vector<float>>;

constexpr int fftSize = 8192; // the default order, 13
// A real FFT of 8192 samples gives 8192 / 2 + 1 = 4097 bins, from DC up to Nyquist inclusive.
constexpr Int binSize = fftSize / 2 + 1;

// numChannels channels of a unit sine that completes `cycles` periods every fftSize samples
// (so its energy lies in bin `cycles`), starting at sample `first`.
ObjCAudioBufferWrapper sineBuffer(int numChannels, int numSamples, int cycles, int first = 0)
{
    auto buffer = ObjCAudioBufferWrapper::makeAndClearBuffer(numChannels, numSamples);
    for (Int c = 0; c < numChannels; ++c)
        buffer[c].withUnsafeMutableBufferPointer(
            [&](std::span<float> samples)
            {
                // Offsetting by `first` lets a later buffer continue the same sine; with a whole
                // number of cycles, starting at fftSize gives the same phase as starting at 0.
                for (std::size_t s = 0; s < samples.size(); ++s)
                    samples[s] = static_cast<float>(
                        std::sin(2.0 * juce::MathConstants<double>::pi * cycles *
                                 static_cast<double>(first + static_cast<int>(s)) / fftSize));
            });
    return buffer;
}

Int loudestBin(const std::vector<float>& bins)
{
    // Ties go to the lowest index, so an all-zero list reports bin 0.
    return std::distance(bins.begin(), std::max_element(bins.begin(), bins.end()));
}

template <typename Provider> using AnalyzerWrapper = QuarnAudioSwift::ObjCSpectrumAnalyzerWrapper<Provider>;

struct AnalyzerWrapperTest : test::AudioFactoryInstalled, ::testing::Test
{
    // The provider starts out reporting two channels.
    std::shared_ptr<test::ManualBufferProvider> provider = std::make_shared<test::ManualBufferProvider>(2);

    std::shared_ptr<AnalyzerWrapper<test::ManualBufferProvider>> makeWrapper()
    {
        return AnalyzerWrapper<test::ManualBufferProvider>::create(provider,
                                                                   factory.makeSpectrumAnalyzerListener());
    }

    ~AnalyzerWrapperTest() override
    {
        // Queued hops may free analysers, so they are run before the release count is checked.
        test::pumpPending();
        EXPECT_EQ(factory.watch.unsafeReleases.load(), 0)
            << "an analyser was freed while fed or off the message thread";
    }
};

TEST_F(AnalyzerWrapperTest, BeforeTheFirstFrameItReadsZerosOfTheAnalysersShape)
{
    auto wrapper = makeWrapper();
    int received = 0;
    auto subscription = wrapper->spectrumPublisher().sink([&] { ++received; });

    EXPECT_EQ(wrapper->numChannels(), 2);
    EXPECT_EQ(wrapper->binSize(), binSize);
    EXPECT_EQ(wrapper->readSpectrum(), Spectrum(2, std::vector<float>(binSize, 0.0f)));
    // analyzed() stays null until the first frame has been delivered.
    EXPECT_EQ(wrapper->analyzed(), nullptr);

    // Asking for the analyser makes it exist; exactly one is then counted alive.
    wrapper->analyzer(); // one analyser, listening
    EXPECT_EQ(factory.watch.alive.load(), 1);
    // 8191 samples never complete a frame, so the counting sink stays at zero.
    provider->publish(sineBuffer(2, fftSize - 1, 64)); // one sample short of a frame
    EXPECT_EQ(received, 0);
}

TEST_F(AnalyzerWrapperTest, FramesArePublishedWithOneListOfBinsPerChannel)
{
    auto wrapper = makeWrapper();
    std::vector<Spectrum> frames;
    auto subscription =
        wrapper->spectrumPublisher().sink([&](const Spectrum& frame) { frames.push_back(frame); });

    provider->publish(sineBuffer(2, fftSize, 64));

    // Analysed inside the publication, on this thread.
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].size(), 2u);
    for (const auto& channel : frames[0])
    {
        ASSERT_EQ(static_cast<Int>(channel.size()), binSize);
        EXPECT_EQ(loudestBin(channel), 64);
        // Bin 64 holds the energy because exactly 64 periods fit in 8192 samples.
        EXPECT_NEAR(channel[64], 0.5f, 0.05f);
    }
    EXPECT_EQ(wrapper->readSpectrum(), frames[0]);
    EXPECT_EQ(wrapper->currentSpectrum(), frames[0]);
}

TEST_F(AnalyzerWrapperTest, AFrameReachesSubscribersBeforeItIsStored)
{
    auto wrapper = makeWrapper();
    std::vector<Spectrum> storedDuringDelivery;
    auto subscription =
        wrapper->spectrumPublisher().sink([&] { storedDuringDelivery.push_back(wrapper->readSpectrum()); });

    // The second publish adds only half a frame (4096 samples), yet it yields a second frame, so
    // in this setup the frames overlap by half.
    provider->publish(sineBuffer(2, fftSize, 64));
    provider->publish(sineBuffer(2, fftSize / 2, 64, fftSize));

    ASSERT_EQ(storedDuringDelivery.size(), 2u);
    // During the first delivery nothing is stored yet, so readSpectrum still returns the zeros of
    // the analyser's shape.
    EXPECT_EQ(storedDuringDelivery[0], Spectrum(2, std::vector<float>(binSize, 0.0f)));
    EXPECT_EQ(loudestBin(storedDuringDelivery[1][0]), 64); // the first frame, still
}

TEST_F(AnalyzerWrapperTest, ALateSubscriberReceivesTheLatestFrameAtOnce)
{
    auto wrapper = makeWrapper();
    std::vector<Spectrum> early;
    auto earlySubscription =
        wrapper->spectrumPublisher().sink([&](const Spectrum& frame) { early.push_back(frame); });
    provider->publish(sineBuffer(2, fftSize, 64));
    // The second frame covers samples 4096 to 12287: half bin 64 and half bin 200, so it differs
    // from the first.
    provider->publish(sineBuffer(2, fftSize / 2, 200, fftSize)); // a second frame, half of it new
    ASSERT_EQ(early.size(), 2u);
    ASSERT_NE(early[0], early[1]);

    std::vector<Spectrum> late;
    auto lateSubscription =
        wrapper->spectrumPublisher().sink([&](const Spectrum& frame) { late.push_back(frame); });
    // Subscribing hands over the stored frame at once, before any new audio arrives.
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0], early[1]);

    // Restarting at sample 0 keeps the phase, since 12288 samples hold a whole 96 periods of bin
    // 64.
    provider->publish(sineBuffer(2, fftSize / 2, 64));
    EXPECT_EQ(late.size(), 2u);
    EXPECT_EQ(early.size(), 3u);
}

TEST_F(AnalyzerWrapperTest, ACountOnTheMessageThreadReplacesTheAnalyserAtOnceKeepingTheLastFrame)
{
    auto wrapper = makeWrapper();
    provider->publish(sineBuffer(2, fftSize, 64));
    const auto twoChannelFrame = wrapper->readSpectrum();
    const auto listener = wrapper->listener();

    // Told on the message thread, the count is applied before announce returns. The stored
    // two-channel frame and the listener stay the same.
    provider->announce(6);
    EXPECT_EQ(wrapper->numChannels(), 6);
    EXPECT_EQ(wrapper->readSpectrum(), twoChannelFrame);
    EXPECT_EQ(factory.watch.alive.load(), 1); // the old one is gone
    EXPECT_EQ(wrapper->listener(), listener);

    provider->publish(sineBuffer(6, fftSize, 32));
    const auto sixChannelFrame = wrapper->readSpectrum();
    ASSERT_EQ(sixChannelFrame.size(), 6u);
    EXPECT_EQ(loudestBin(sixChannelFrame[5]), 32);
}

TEST_F(AnalyzerWrapperTest, AReplacementCausedWhileAFrameIsDeliveredWaitsUntilTheAnalyserIsDone)
{
    auto wrapper = makeWrapper();
    // A frame subscriber that changes the layout, inside the analyser's own feeding call.
    auto subscription = wrapper->spectrumPublisher().sink(
        [&]
        {
            // The guard makes the subscriber announce only while the layout is still two channels.
            if (wrapper->numChannels() == 2)
                provider->announce(1);
        });

    // 12288 samples give two overlapping frames in one feeding call. The announcement made in the
    // first delivery must not free the analyser that is still running.
    provider->publish(sineBuffer(2, fftSize + fftSize / 2, 64)); // two frames from one buffer
    EXPECT_EQ(wrapper->numChannels(), 1);
    EXPECT_EQ(factory.watch.alive.load(), 1);
    EXPECT_EQ(factory.watch.unsafeReleases.load(), 0);
    // The stored frame still has two channels.
    EXPECT_EQ(wrapper->readSpectrum().size(), 2u); // only the first frame arrived before the swap
}

TEST_F(AnalyzerWrapperTest, ACountFromAnotherThreadIsAppliedOnTheMessageThreadLatestLast)
{
    auto wrapper = makeWrapper();

    std::thread preparing(
        [&]
        {
            // Counts told off the message thread are only queued. Neither makes an analyser here,
            // which is why made stays 1.
            provider->announce(6);
            provider->announce(4);
        });
    preparing.join();
    EXPECT_EQ(wrapper->numChannels(), 2); // not yet: the change waits for the message thread
    EXPECT_EQ(factory.watch.made.load(), 1);

    // Once the hops are pumped, only the later count, 4, takes effect.
    ASSERT_TRUE(test::pumpUntil([&] { return wrapper->numChannels() == 4; }));
    // The extra pump checks that no hop left in the queue changes the count afterwards.
    test::pumpPending();
    EXPECT_EQ(wrapper->numChannels(), 4);
    EXPECT_EQ(factory.watch.alive.load(), 1);

    // A count still on its way loses to a later one told on the message thread.
    std::thread stale([&] { provider->announce(6); });
    stale.join();
    provider->announce(3);
    EXPECT_EQ(wrapper->numChannels(), 3);
    test::pumpPending();
    EXPECT_EQ(wrapper->numChannels(), 3);
}

TEST_F(AnalyzerWrapperTest, AReleasedWrapperFeedsAndReplacesNothing)
{
    auto wrapper = makeWrapper();
    std::thread preparing([&] { provider->announce(6); });
    preparing.join();
    // Releasing the wrapper frees its analyser at once, even with the hop still pending.
    wrapper.reset(); // with the count's hop still queued
    EXPECT_EQ(factory.watch.alive.load(), 0);

    // The pending hop, later publishes and later counts all find no wrapper, so no analyser is
    // made.
    test::pumpPending();
    provider->publish(sineBuffer(2, fftSize, 64));
    provider->announce(3);
    EXPECT_EQ(factory.watch.made.load(), 1);
    EXPECT_EQ(factory.watch.alive.load(), 0);
}

TEST_F(AnalyzerWrapperTest, ProviderAndAnalyserAnswerTheirOwnQuestions)
{
    provider->rate = 44100.0;
    provider->active = false;
    std::vector<Int> requested;
    auto wrapper = AnalyzerWrapper<test::ManualBufferProvider>::create(
        provider,
        [&](Int numChannels)
        {
            requested.push_back(numChannels);
            // The order is 4 here, so 2^4 / 2 + 1 = 9 bins, as the checks below expect.
            return factory.makeSpectrumAnalyzer(numChannels, 4);
        },
        factory.makeSpectrumAnalyzerListener());

    EXPECT_EQ(wrapper->sampleRate(), 44100.0);
    EXPECT_FALSE(wrapper->isActive());
    EXPECT_EQ(wrapper->binSize(), 9);
    EXPECT_EQ(wrapper->makeZeros(), Spectrum(2, std::vector<float>(9, 0.0f)));

    provider->announce(3);
    // The make function runs once for the starting count of 2 and once more for the announced 3.
    EXPECT_EQ(requested, (std::vector<Int>{2, 3}));
}

TEST_F(AnalyzerWrapperTest, AProviderWithoutCountAnnouncementsKeepsItsFirstAnalyser)
{
    // The false argument makes a provider that never announces counts. Its later announce(6)
    // changes nothing, and the first analyser keeps feeding.
    auto silent = std::make_shared<test::ManualBufferProvider>(2, false);
    auto wrapper =
        AnalyzerWrapper<test::ManualBufferProvider>::create(silent, factory.makeSpectrumAnalyzerListener());
    silent->announce(6);
    silent->publish(sineBuffer(2, fftSize, 64));
    EXPECT_EQ(wrapper->numChannels(), 2);
    EXPECT_EQ(wrapper->readSpectrum().size(), 2u);
}

TEST_F(AnalyzerWrapperTest, AProviderWithoutAChannelCountIsAProgrammingError)
{
    // Without a channel count, create aborts with a message containing "no channel count".
    auto empty = std::make_shared<test::ManualBufferProvider>(std::nullopt);
    EXPECT_DEATH((void)AnalyzerWrapper<test::ManualBufferProvider>::create(
                     empty, factory.makeSpectrumAnalyzerListener()),
                 "no channel count");
}

// The whole way from an engine tap: tap wrapper, a reader-like provider, analyser wrapper.
struct TapAnalyzerTest : test::AudioFactoryInstalled, ::testing::Test
{
    AudioTap tap;
    std::shared_ptr<QuarnAudioSwift::ObjCAudioTapWrapper> tapWrapper;
    std::shared_ptr<test::TapFedProvider> reader;
    std::shared_ptr<AnalyzerWrapper<test::TapFedProvider>> analyzer;

    TapAnalyzerTest()
    {
        // The tap is laid out before any wrapper exists, so the wrappers start at two channels.
        prepare(juce::AudioChannelSet::stereo());
        tapWrapper =
            QuarnAudioSwift::ObjCAudioTapWrapper::create(std::make_shared<test::EngineTapBridge>(tap));
        reader = std::make_shared<test::TapFedProvider>(tapWrapper);
        analyzer =
            AnalyzerWrapper<test::TapFedProvider>::create(reader, factory.makeSpectrumAnalyzerListener());
    }

    ~TapAnalyzerTest() override
    {
        // Releases go from the analyser wrapper down to the tap wrapper, each before what it reads
        // from, and the queue is pumped last.
        analyzer.reset();
        reader.reset();
        tapWrapper.reset();
        test::pumpPending();
        EXPECT_EQ(factory.watch.unsafeReleases.load(), 0)
            << "an analyser was freed while fed or off the message thread";
    }

    void prepare(const juce::AudioChannelSet& set)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(set);
        ASSERT_TRUE(tap.setBusesLayout(layout));
        // 48 kHz in blocks of 512.
        tap.prepareToPlay(48000.0, 512);
    }

    // The engine plays `numSamples` of the sine through the tap in blocks of 512.
    void play(int numSamples, int cycles)
    {
        const auto channels = tap.getTotalNumInputChannels();
        // numSamples is played in whole blocks of 512, so fftSize is exactly 16 blocks.
        for (int first = 0; first < numSamples; first += 512)
        {
            juce::AudioBuffer<float> block(channels, 512);
            for (int c = 0; c < channels; ++c)
                for (int s = 0; s < 512; ++s)
                    block.setSample(c, s,
                                    static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi *
                                                                cycles * (first + s) / fftSize)));
            juce::MidiBuffer midi;
            tap.processBlock(block, midi);
        }
    }
};

TEST_F(TapAnalyzerTest, TheTapsAudioBecomesFramesOfTheTapsChannels)
{
    std::vector<Spectrum> frames;
    auto subscription =
        analyzer->spectrumPublisher().sink([&](const Spectrum& frame) { frames.push_back(frame); });

    play(fftSize, 100);
    // The reader drains the tap into the analyser on this thread; this is where the frame is
    // delivered.
    reader->update(1024);

    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].size(), 2u);
    EXPECT_EQ(static_cast<Int>(frames[0][1].size()), binSize);
    EXPECT_EQ(loudestBin(frames[0][1]), 100);
}

TEST_F(TapAnalyzerTest, ALayoutChangeOnThePreparingThreadReplacesTheAnalyserOnTheMessageThread)
{
    // Preparing on another thread changes the tap's count there; the analyser is replaced only
    // when the message loop is pumped.
    std::thread preparing([&] { prepare(juce::AudioChannelSet::create5point1()); });
    preparing.join();
    EXPECT_EQ(analyzer->numChannels(), 2);

    ASSERT_TRUE(test::pumpUntil([&] { return analyzer->numChannels() == 6; }));
    EXPECT_EQ(factory.watch.alive.load(), 1);

    play(fftSize, 40);
    reader->update(1024);
    const auto frame = analyzer->readSpectrum();
    ASSERT_EQ(frame.size(), 6u);
    EXPECT_EQ(loudestBin(frame[5]), 40);
}

TEST_F(TapAnalyzerTest, LayoutChangesWhileTheMessageThreadFeedsLeaveOneAnalyserOfTheLastCount)
{
    std::atomic<bool> done{false};
    std::thread preparing(
        [&]
        {
            // Twenty alternating layouts, then quadraphonic as the last one told.
            for (int i = 0; i < 20; ++i)
                prepare(i % 2 == 0 ? juce::AudioChannelSet::create5point1()
                                   : juce::AudioChannelSet::stereo());
            prepare(juce::AudioChannelSet::quadraphonic());
            done = true;
        });

    // Meanwhile the message thread keeps reading and analysing whatever the tap holds.
    const auto feedUntilPrepared = [&]
    {
        // Reading and pumping while the layouts change tests replacement against live feeding.
        reader->update(1);
        test::pumpPending();
        return done.load();
    };
    while (!feedUntilPrepared())
        std::this_thread::yield();
    preparing.join();

    // Whatever order the hops arrived in, the last count wins, and only one analyser is left
    // alive.
    ASSERT_TRUE(test::pumpUntil([&] { return analyzer->numChannels() == 4; }));
    test::pumpPending();
    EXPECT_EQ(analyzer->numChannels(), 4);
    EXPECT_EQ(factory.watch.alive.load(), 1);

    play(fftSize, 10);
    reader->update(1024);
    EXPECT_EQ(analyzer->readSpectrum().size(), 4u);
}

} // namespace
} // namespace kelvane
