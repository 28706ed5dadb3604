#include "FakeBufferProviders.h"

#include "Engine/AudioTap.h"
#include "Engine/PluginProcessor.h"
#include "QuarnAudio/AudioTapWrapper.h"
#include "QuarnAudio/OwnedSpectrumAnalyzerWrapper.h"
#include "QuarnAudio/QuarnAudioObjC_ObjectFactory.h"
#include "QuarnAudio/SpectrumAnalyzerBridgingListenerWrapper.h"
#include "QuarnAudio/StandardEditionPluginProcessorWrapper.h"
#include "QuarnAudio/Swift/Factory.h"
#include "QuarnAudio/Swift/ObjCAudioTapWrapper.h"
#include "QuarnAudio/Swift/ObjCSpectrumAnalyzerWrapper.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

// The interface's tap and analyser wrappers over the engine's own bridge objects,
// made by the audio factory the editor hands out, reading real engine taps.
namespace kelvane
{
namespace
{

using QuarnBasics::Int;
using Set = juce::AudioChannelSet;
using Spectrum = std::vector<std::vector<float>>;
template <typename Provider> using AnalyzerWrapper = QuarnAudioSwift::ObjCSpectrumAnalyzerWrapper<Provider>;

constexpr int fftSize = 8192; // the interface's default order, 13
constexpr Int binSize = fftSize / 2 + 1;
constexpr int blockSize = 512;

bool onMessageThread()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->isThisTheMessageThread();
}

Int loudestBin(const std::vector<float>& bins)
{
    return std::distance(bins.begin(), std::max_element(bins.begin(), bins.end()));
}

// A unit sine completing `cycles` periods every fftSize samples (its energy in bin `cycles`).
float sineAt(int cycles, int sample)
{
    return static_cast<float>(
        std::sin(2.0 * juce::MathConstants<double>::pi * cycles * sample / static_cast<double>(fftSize)));
}

// Follows the engine analysers behind the bridge objects the interface holds:
// how many live, and any freed off the message thread or while one of its frames
// was being delivered (that is, inside its own feeding call).
class AnalyzerWatch
{
public:
    ~AnalyzerWatch()
    {
        for (auto& gone : watched)
            if (!gone->told)
                gone->engine->removeDestructionListener(gone.get());
    }

    void track(const std::shared_ptr<QuarnAudioSwift::ObjCSpectrumAnalyzer>& bridge)
    {
        auto* owned = dynamic_cast<OwnedSpectrumAnalyzerWrapper*>(bridge.get());
        ASSERT_NE(owned, nullptr) << "the factory made no owning analyser bridge";
        watched.push_back(std::make_unique<Gone>(*this, *owned->getInternalPtr()));
        owned->getInternalPtr()->addDestructionListener(watched.back().get());
        ++made;
        ++alive;
    }

    int made = 0;
    int alive = 0;
    int unsafeReleases = 0;
    bool delivering = false; // set by the tests' frame subscribers

private:
    struct Gone : juce::DestructionListener
    {
        Gone(AnalyzerWatch& owner, SpectrumAnalyzer& analyzer) : watch(owner), engine(&analyzer) {}
        void callback() override
        {
            told = true;
            --watch.alive;
            if (watch.delivering || !onMessageThread())
                ++watch.unsafeReleases;
        }

        AnalyzerWatch& watch;
        SpectrumAnalyzer* engine;
        bool told = false;
    };

    std::vector<std::unique_ptr<Gone>> watched;
};

// The editor's factory in the audio slot (which also fills the framework slot).
struct RealFactoryInstalled
{
    RealFactoryInstalled() { QuarnAudioSwift::Factory::setShared(QuarnAudioObjC_ObjectFactory::instance()); }
    ~RealFactoryInstalled() { QuarnAudioSwift::Factory::reset(); }
};

void prepareTap(AudioTap& tap, const Set& set)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    ASSERT_TRUE(tap.setBusesLayout(layout));
    tap.prepareToPlay(48000.0, blockSize);
}

// The engine plays `numSamples` of the sine through the tap, in blocks, from sample `first`.
void playTap(AudioTap& tap, int numSamples, int cycles, int first = 0)
{
    const auto channels = tap.getTotalNumInputChannels();
    juce::AudioBuffer<float> block(channels, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < numSamples; start += blockSize)
    {
        for (int c = 0; c < channels; ++c)
            for (int s = 0; s < blockSize; ++s)
                block.setSample(c, s, sineAt(cycles, first + start + s));
        tap.processBlock(block, midi);
    }
}

// Engine tap -> tap bridge object -> interface tap wrapper -> reader -> analyser
// wrapper whose analysers come from the factory in the slot.
struct RealBridgeAnalyzerTest : RealFactoryInstalled, ::testing::Test
{
    AnalyzerWatch watch; // outlives every analyser below
    AudioTap tap;
    std::shared_ptr<QuarnAudioSwift::ObjCAudioTapWrapper> tapWrapper;
    std::shared_ptr<test::TapFedProvider> reader;
    std::shared_ptr<AnalyzerWrapper<test::TapFedProvider>> analyzer;

    RealBridgeAnalyzerTest()
    {
        prepareTap(tap, Set::stereo());
        tapWrapper = QuarnAudioSwift::ObjCAudioTapWrapper::create(AudioTapWrapper::create(&tap));
        reader = std::make_shared<test::TapFedProvider>(tapWrapper);
        analyzer = AnalyzerWrapper<test::TapFedProvider>::create(
            reader,
            [this](Int numChannels)
            {
                auto made = AnalyzerWrapper<test::TapFedProvider>::defaultMakeAnalyzerFn()(numChannels);
                watch.track(made);
                return made;
            },
            QuarnAudioSwift::Factory::shared().makeSpectrumAnalyzerListener());
    }

    ~RealBridgeAnalyzerTest() override
    {
        analyzer.reset();
        reader.reset();
        tapWrapper.reset();
        test::pumpPending();
        EXPECT_EQ(watch.alive, 0);
        EXPECT_EQ(watch.unsafeReleases, 0) << "an analyser was freed while fed or off the message thread";
    }

    std::vector<Spectrum> frames;
    QuarnBasics::AnyCancellable recordFrames()
    {
        return analyzer->spectrumPublisher().sink([this](const Spectrum& frame) { frames.push_back(frame); });
    }
};

TEST_F(RealBridgeAnalyzerTest, FramesCarryOneListOfBinsPerTapChannel)
{
    struct Case
    {
        Set layout;
        int cycles;
    };
    const Case cases[] = {{Set::mono(), 30}, {Set::stereo(), 64}, {Set::create5point1(), 200}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.layout.getDescription().toStdString());
        prepareTap(tap, c.layout);
        const auto channels = static_cast<std::size_t>(c.layout.size());

        // A wrapper of the plain kind: analysers of the default order from the slot.
        auto fresh = AnalyzerWrapper<test::TapFedProvider>::create(
            reader, QuarnAudioSwift::Factory::shared().makeSpectrumAnalyzerListener());
        auto* bridge = dynamic_cast<OwnedSpectrumAnalyzerWrapper*>(fresh->analyzer().get());
        ASSERT_NE(bridge, nullptr);
        EXPECT_EQ(bridge->getInternalPtr()->getFFTOrder(), 13);
        EXPECT_EQ(fresh->binSize(), binSize);
        EXPECT_EQ(fresh->readSpectrum(), Spectrum(channels, std::vector<float>(binSize, 0.0f)));

        std::vector<Spectrum> delivered;
        auto subscription =
            fresh->spectrumPublisher().sink([&](const Spectrum& frame) { delivered.push_back(frame); });
        playTap(tap, fftSize - blockSize, c.cycles);
        reader->update(1);
        EXPECT_TRUE(delivered.empty()); // one block short of a frame
        playTap(tap, blockSize, c.cycles, fftSize - blockSize);
        reader->update(1);

        ASSERT_EQ(delivered.size(), 1u);
        ASSERT_EQ(delivered[0].size(), channels);
        for (const auto& bins : delivered[0])
        {
            ASSERT_EQ(static_cast<Int>(bins.size()), binSize);
            EXPECT_EQ(loudestBin(bins), c.cycles);
            EXPECT_NEAR(bins[static_cast<std::size_t>(c.cycles)], 0.5f, 0.05f);
        }
        EXPECT_EQ(fresh->readSpectrum(), delivered[0]);
    }
}

TEST_F(RealBridgeAnalyzerTest, ALateSubscriberGetsTheLatestFrameAtOnce)
{
    std::vector<Spectrum> beforeAny;
    auto first = analyzer->spectrumPublisher().sink([&](const Spectrum& f) { beforeAny.push_back(f); });
    EXPECT_TRUE(beforeAny.empty()); // nothing analysed yet, nothing handed out

    playTap(tap, fftSize, 64);
    reader->update(1);
    playTap(tap, fftSize / 2, 200, fftSize); // a second frame, half of it new
    reader->update(1);
    ASSERT_EQ(beforeAny.size(), 2u);
    ASSERT_NE(beforeAny[0], beforeAny[1]);

    std::vector<Spectrum> late;
    auto second = analyzer->spectrumPublisher().sink([&](const Spectrum& f) { late.push_back(f); });
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0], beforeAny[1]);

    playTap(tap, fftSize / 2, 64, fftSize + fftSize / 2);
    reader->update(1);
    ASSERT_EQ(late.size(), 2u);
    ASSERT_EQ(beforeAny.size(), 3u);
    EXPECT_EQ(late[1], beforeAny[2]);
}

TEST_F(RealBridgeAnalyzerTest, ACountPreparedOnTheMessageThreadReplacesTheAnalyserAtOnce)
{
    auto subscription = recordFrames();
    playTap(tap, fftSize, 64);
    reader->update(1);
    ASSERT_EQ(frames.size(), 1u);
    const auto listener = analyzer->listener();

    prepareTap(tap, Set::create5point1());
    EXPECT_EQ(analyzer->numChannels(), 6);
    EXPECT_EQ(watch.made, 2);
    EXPECT_EQ(watch.alive, 1);                      // the stereo analyser is gone
    EXPECT_EQ(analyzer->readSpectrum(), frames[0]); // until the new one delivers
    EXPECT_EQ(analyzer->listener(), listener);

    playTap(tap, fftSize, 32);
    reader->update(1);
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_EQ(frames[1].size(), 6u);
    EXPECT_EQ(loudestBin(frames[1][5]), 32);

    // The same count again is no change: the analyser stays.
    prepareTap(tap, Set::create5point1());
    EXPECT_EQ(watch.made, 2);
}

TEST_F(RealBridgeAnalyzerTest, ALayoutChangedInsideAFrameDeliveryFreesTheOldAnalyserOnlyAfterItsFeed)
{
    int aliveDuringDelivery = -1;
    auto subscription = analyzer->spectrumPublisher().sink(
        [&]
        {
            watch.delivering = true;
            if (analyzer->numChannels() == 2)
            {
                prepareTap(tap, Set::mono());
                aliveDuringDelivery = watch.alive;
            }
            watch.delivering = false;
        });

    playTap(tap, fftSize + fftSize / 2, 64); // two frames from one read
    reader->update(1);

    EXPECT_EQ(aliveDuringDelivery, 2); // the old one is still at work
    EXPECT_EQ(analyzer->numChannels(), 1);
    EXPECT_EQ(watch.alive, 1);
    EXPECT_EQ(watch.unsafeReleases, 0);
    EXPECT_EQ(analyzer->readSpectrum().size(), 2u); // the old analyser's second frame went nowhere
}

TEST_F(RealBridgeAnalyzerTest, CountsPreparedOnAnotherThreadWhileTheMessageThreadFeedsEndWithTheLast)
{
    auto subscription = recordFrames();
    std::atomic<bool> done{false};
    std::thread engine(
        [&]
        {
            // The host prepares and plays on its own threads, never both at once.
            for (int i = 0; i < 12; ++i)
            {
                prepareTap(tap, i % 2 == 0 ? Set::create5point1() : Set::stereo());
                playTap(tap, fftSize, 16);
            }
            prepareTap(tap, Set::quadraphonic());
            done = true;
        });

    // Meanwhile the message thread reads, analyses and applies what arrived.
    while (!done.load())
    {
        reader->update(blockSize);
        test::pumpPending();
        std::this_thread::yield();
    }
    engine.join();

    ASSERT_TRUE(test::pumpUntil([&] { return analyzer->numChannels() == 4; }));
    test::pumpPending();
    EXPECT_EQ(analyzer->numChannels(), 4);
    EXPECT_EQ(watch.alive, 1);
    EXPECT_EQ(watch.unsafeReleases, 0);

    frames.clear();
    playTap(tap, fftSize, 10);
    reader->update(1);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].size(), 4u);
    EXPECT_EQ(loudestBin(frames[0][3]), 10);
}

TEST_F(RealBridgeAnalyzerTest, TheTapWrapperFollowsTheEngineTap)
{
    std::vector<Int> counts;
    std::vector<bool> toldOnMessageThread;
    auto subscription = tapWrapper->numChannelsPublisher().sink(
        [&](Int count)
        {
            counts.push_back(count);
            toldOnMessageThread.push_back(onMessageThread());
        });

    EXPECT_EQ(tapWrapper->numChannels(), 2);
    EXPECT_EQ(tapWrapper->sampleRate(), 48000.0);
    EXPECT_EQ(tapWrapper->id().toString(), tap.getId().toString());
    playTap(tap, 3 * blockSize, 5);
    EXPECT_EQ(tapWrapper->readableSize(), 3 * blockSize);
    tapWrapper->discardAudioSamples(blockSize);
    auto buffer = JUCEWrappersSwift::ObjCAudioBufferWrapper::makeAndClearBuffer(2, blockSize);
    EXPECT_TRUE(tapWrapper->readAndDiscardAudioSamples(buffer));
    EXPECT_EQ(buffer[1].element(3), sineAt(5, blockSize + 3)); // the discarded block is skipped
    EXPECT_EQ(tapWrapper->readableSize(), blockSize);

    std::thread preparing([&] { prepareTap(tap, Set::create5point1()); });
    preparing.join();
    prepareTap(tap, Set::create5point1()); // no change
    EXPECT_EQ(counts, std::vector<Int>{6});
    EXPECT_EQ(toldOnMessageThread, std::vector<bool>{false}); // on the preparing thread, no hop
    test::pumpPending();                                      // the analyser's hop
    EXPECT_EQ(analyzer->numChannels(), 6);
}

TEST_F(RealBridgeAnalyzerTest, ALayoutChangeAfterTheWrappersAreReleasedReachesNothing)
{
    analyzer.reset();
    reader.reset();
    tapWrapper.reset();
    test::pumpPending();
    EXPECT_EQ(watch.alive, 0);

    // A listener left registered would be reached here after it was freed.
    std::thread preparing([&] { prepareTap(tap, Set::create5point1()); });
    preparing.join();
    test::pumpPending();
    EXPECT_EQ(watch.made, 1);
}

// The Standard processor's output tap, reached through its bridge object, feeding
// the analyser wrapper; the host changes the layout and prepares on its own thread.
TEST(RealProcessorAnalyzerTest, TheOutputTapsAnalyserFollowsALayoutPreparedOffTheMessageThread)
{
    using Processor = PluginProcessor<Edition::standard>;
    const auto layoutOf = [](const Set& set)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(set);
        layout.outputBuses.add(set);
        return layout;
    };
    const auto prepare = [](Processor& p)
    {
        p.setRateAndBufferSizeDetails(48000.0, blockSize);
        p.prepareToPlay(48000.0, blockSize);
    };
    // Plays a sine until the output tap holds a frame's worth.
    const auto playFrame = [](Processor& p)
    {
        juce::AudioBuffer<float> block(p.getTotalNumOutputChannels(), blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < fftSize; start += blockSize)
        {
            for (int c = 0; c < block.getNumChannels(); ++c)
                for (int s = 0; s < blockSize; ++s)
                    block.setSample(c, s, 0.5f * sineAt(64, start + s));
            p.processBlock(block, midi);
        }
    };

    RealFactoryInstalled installed;
    auto processor = std::make_unique<Processor>();
    ASSERT_TRUE(processor->setBusesLayout(layoutOf(Set::stereo())));
    prepare(*processor);
    auto bridge = StandardEditionPluginProcessorWrapper::create(processor.get());
    auto tap = QuarnAudioSwift::ObjCAudioTapWrapper::create(bridge->getOutputTap());
    auto reader = std::make_shared<test::TapFedProvider>(tap);
    auto analyzer = AnalyzerWrapper<test::TapFedProvider>::create(
        reader, QuarnAudioSwift::Factory::shared().makeSpectrumAnalyzerListener());
    std::vector<Spectrum> frames;
    auto subscription = analyzer->spectrumPublisher().sink([&](const Spectrum& f) { frames.push_back(f); });

    tap->discardAudioSamples(tap->readableSize());
    playFrame(*processor);
    reader->update(fftSize);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].size(), 2u);
    EXPECT_EQ(static_cast<Int>(frames[0][0].size()), binSize);

    ASSERT_TRUE(processor->setBusesLayout(layoutOf(Set::create5point1())));
    std::thread preparing([&] { prepare(*processor); });
    preparing.join();
    ASSERT_TRUE(test::pumpUntil([&] { return analyzer->numChannels() == 6; }));

    tap->discardAudioSamples(tap->readableSize());
    playFrame(*processor);
    reader->update(fftSize);
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_EQ(frames[1].size(), 6u);
    EXPECT_EQ(static_cast<Int>(frames[1][5].size()), binSize);

    subscription = {};
    analyzer.reset();
    reader.reset();
    tap.reset();
    processor.reset();
    test::pumpPending();
}

} // namespace
} // namespace kelvane
