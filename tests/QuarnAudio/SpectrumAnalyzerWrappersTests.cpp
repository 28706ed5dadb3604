/*
 * Tests the spectrum analyser bridge objects. The factory makes owned analysers and refuses sizes
 * it cannot build. Listener bridges deliver each analysis frame to a closure, together with a
 * non-owning wrapper of the analyser and a frame whose spectrum reads come back as copies.
 * Listeners that are removed or have no closure hear nothing, and releasing an owner or destroying
 * an engine analyser leaves its wrappers answering zero. `sineBlock` builds input whose loudest
 * bin per channel is known, and `loudestBin` reads it back.
 */
#include "JUCEWrappers/JuceAudioSampleBufferWrapper.h"
#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCSpectrumAnalyzerListener.h"
#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCSpectrumData.h"
#include "QuarnAudio/OwnedSpectrumAnalyzerWrapper.h"
#include "QuarnAudio/QuarnAudioObjC_ObjectFactory.h"
#include "QuarnAudio/SpectrumAnalyzerBridgingListenerWrapper.h"
#include "QuarnAudio/SpectrumAnalyzerSpectrumDataWrapper.h"
#include "QuarnAudio/SpectrumAnalyzerWrapper.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace kelvane
{
namespace
{

// One reference to the audio factory protocol at namespace scope, used by every test.
const QuarnAudioSwift::QuarnAudioSwift_ObjCObjectFactory& factory = QuarnAudioObjC_ObjectFactory::instance();

template <typename Wrapper, typename Protocol> Wrapper* as(const std::shared_ptr<Protocol>& object)
{
    return dynamic_cast<Wrapper*>(object.get());
}

// A block with a sine on every channel whose period fits the FFT size exactly
// `cycles` times, so the frame's largest magnitude is in bin `cycles`.
std::shared_ptr<JuceAudioSampleBufferWrapper> sineBlock(int channels, int numSamples, int fftSize, int cycles)
{
    // Channel c carries `cycles * (c + 1)` cycles per `fftSize` samples, so channel 0 peaks at bin
    // `cycles` and channel 1 at twice that. For example, with `cycles` 8 and `fftSize` 256, the
    // peaks are at bins 8 and 16. Each block starts at phase 0.
    auto block = JuceAudioSampleBufferWrapper::create(channels, numSamples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            block->getWritePointer(c)[i] = static_cast<float>(
                std::sin(juce::MathConstants<double>::twoPi * cycles * (c + 1) * i / fftSize));
    return block;
}

int loudestBin(JUCEWrappersSwift::ObjCAudioBuffer& spectrum, int channel)
{
    const float* bins = spectrum.getReadPointer(channel);
    // `max_element` gives the first largest value, and its offset is the bin index.
    return static_cast<int>(std::max_element(bins, bins + spectrum.getNumSamples()) - bins);
}

struct FrameLog
{
    FrameLog()
    {
        // Every frame is stored with the analyser wrapper it came with, keeping both alive for
        // checks made after further analysis.
        listener->setOnAnalysisFrame(
            [this](auto analyzer, auto frame)
            {
                analyzers.push_back(analyzer);
                frames.push_back(frame);
            });
    }

    std::shared_ptr<QuarnAudioSwift::ObjCSpectrumAnalyzerListener> listener =
        factory.makeSpectrumAnalyzerListener();
    std::vector<std::shared_ptr<QuarnAudioSwift::ObjCSpectrumAnalyzer>> analyzers;
    std::vector<std::shared_ptr<QuarnAudioSwift::ObjCSpectrumData>> frames;
};

TEST(SpectrumAnalyzerWrappersTest, FactoryMakesAnOwnedAnalyserOfTheAskedSize)
{
    auto analyzer = factory.makeSpectrumAnalyzer(2, 13);
    ASSERT_NE(as<OwnedSpectrumAnalyzerWrapper>(analyzer), nullptr);
    EXPECT_NE(as<QuarnAudioSwift::ObjCOwnedSpectrumAnalyzer>(analyzer), nullptr);
    EXPECT_NE(as<OwnedSpectrumAnalyzerWrapper>(analyzer)->getInternalPtr(), nullptr);
    EXPECT_EQ(analyzer->getNumChannels(), 2);
    EXPECT_EQ(analyzer->getFFTOrder(), 13);
    // Order 13 gives 2^13 = 8192 samples and 8192 / 2 + 1 = 4097 bins.
    EXPECT_EQ(analyzer->getFFTSize(), 8192);
    EXPECT_EQ(analyzer->getBinSize(), 4097);
    EXPECT_EQ(analyzer->getFFTOverlapCount(), 1);
}

TEST(SpectrumAnalyzerWrappersTest, AnalysersThatCantBeMadeGiveNull)
{
    struct Case
    {
        juce::int64 channels, order;
    };
    // Refused: negative channels, order 0, negative orders, one above `maxFFTOrder`, both int64
    // extremes, and a channel count just above `int`'s range.
    const Case refused[] = {{-1, 13},
                            {2, 0},
                            {2, -13},
                            {2, SpectrumAnalyzer::maxFFTOrder + 1},
                            {std::numeric_limits<juce::int64>::min(), 13},
                            {2, std::numeric_limits<juce::int64>::max()},
                            {juce::int64(std::numeric_limits<int>::max()) + 1, 4}};
    for (const auto& c : refused)
        EXPECT_EQ(factory.makeSpectrumAnalyzer(c.channels, c.order), nullptr) << c.channels << " " << c.order;

    // Zero channels with order 1 is accepted.
    EXPECT_NE(factory.makeSpectrumAnalyzer(0, 1), nullptr);
}

TEST(SpectrumAnalyzerWrappersTest, FramesReachTheClosureAsCopiesWithAWrapperOfTheAnalyser)
{
    // Order 8 gives a 256-sample FFT and 129 bins.
    auto analyzer = factory.makeSpectrumAnalyzer(2, 8);
    FrameLog log;
    analyzer->addListener(log.listener);
    // Adding the same listener twice still yields one frame per analysis below.
    analyzer->addListener(log.listener);

    // 255 samples are one short of a frame, so no frame is delivered; the next single sample
    // completes it.
    analyzer->addSamples(sineBlock(2, 255, 256, 8));
    EXPECT_TRUE(log.frames.empty());
    analyzer->addSamples(sineBlock(2, 1, 256, 8));
    ASSERT_EQ(log.frames.size(), 1u);

    auto* seen = as<SpectrumAnalyzerWrapper>(log.analyzers[0]);
    ASSERT_NE(seen, nullptr);
    // The closure gets a plain non-owning wrapper, not the owned one, yet it points at the same
    // engine analyser.
    EXPECT_EQ(as<OwnedSpectrumAnalyzerWrapper>(log.analyzers[0]), nullptr);
    EXPECT_EQ(seen->getInternalPtr(), as<OwnedSpectrumAnalyzerWrapper>(analyzer)->getInternalPtr());
    ASSERT_NE(as<SpectrumAnalyzerSpectrumDataWrapper>(log.frames[0]), nullptr);

    auto spectrum = log.frames[0]->spectrum();
    ASSERT_EQ(spectrum->getNumChannels(), 2);
    ASSERT_EQ(spectrum->getNumSamples(), 129);
    EXPECT_EQ(loudestBin(*spectrum, 0), 8);
    EXPECT_EQ(loudestBin(*spectrum, 1), 16);

    // Every read is a copy of its own.
    spectrum->clear();
    // Clearing one copy leaves the frame intact: a fresh read is a new object and still peaks at
    // bin 16.
    EXPECT_NE(spectrum, log.frames[0]->spectrum());
    EXPECT_EQ(loudestBin(*log.frames[0]->spectrum(), 1), 16);

    // The frame outlives further analysis.
    analyzer->addSamples(sineBlock(2, 128, 256, 30));
    ASSERT_EQ(log.frames.size(), 2u);
    EXPECT_EQ(loudestBin(*log.frames[0]->spectrum(), 0), 8);
}

TEST(SpectrumAnalyzerWrappersTest, RemovedListenersAndListenersWithoutClosureHearNothing)
{
    // Order 4 gives a 16-sample FFT.
    auto analyzer = factory.makeSpectrumAnalyzer(1, 4);
    FrameLog log;
    auto silent = factory.makeSpectrumAnalyzerListener();
    // A listener made without a closure reports none.
    EXPECT_FALSE(silent->onAnalysisFrame());
    analyzer->addListener(silent);
    analyzer->addListener(log.listener);
    // Adding a null listener and passing null samples are ignored without failing.
    analyzer->addListener(nullptr);
    analyzer->addSamples(nullptr);

    // 16 samples complete one frame. Only the logging listener records it; the silent one hears it
    // without effect.
    analyzer->addSamples(sineBlock(1, 16, 16, 1));
    EXPECT_EQ(log.frames.size(), 1u);

    // Removed from another thread, it hears nothing more.
    test::callFrom(test::Caller::otherThread, [&] { analyzer->removeListener(log.listener); });
    analyzer->addSamples(sineBlock(1, 64, 16, 1));
    EXPECT_EQ(log.frames.size(), 1u);
    analyzer->removeListener(silent);
}

TEST(SpectrumAnalyzerWrappersTest, ReleasingTheOwnerOrphansTheWrappersHandedToClosures)
{
    auto analyzer = factory.makeSpectrumAnalyzer(1, 4);
    FrameLog log;
    analyzer->addListener(log.listener);
    analyzer->addSamples(sineBlock(1, 16, 16, 2));
    ASSERT_EQ(log.analyzers.size(), 1u);
    auto kept = log.analyzers[0];
    // The closure's wrapper reads the live analyser's FFT size of 16.
    EXPECT_EQ(kept->getFFTSize(), 16);

    // Releasing the only owner destroys the engine analyser, which orphans the wrapper handed to
    // the closure.
    analyzer.reset();

    EXPECT_EQ(kept->getFFTSize(), 0);
    EXPECT_EQ(kept->getBinSize(), 0);
    EXPECT_EQ(kept->getNumChannels(), 0);
    // Calls on the orphan do nothing, so the frame count stays at 1, and the stored frame still
    // peaks at bin 2.
    kept->addSamples(sineBlock(1, 16, 16, 2));
    kept->addListener(log.listener);
    kept->removeListener(log.listener);
    EXPECT_EQ(log.frames.size(), 1u);
    EXPECT_EQ(loudestBin(*log.frames[0]->spectrum(), 0), 2);
}

TEST(SpectrumAnalyzerWrappersTest, WatchingWrappersOfAnAnalyserTheBridgeDoesntOwn)
{
    // An engine analyser made outside the bridge, with order 4 (16 samples, 9 bins).
    auto engineAnalyzer = std::make_unique<SpectrumAnalyzer>(1, 4);
    EXPECT_EQ(SpectrumAnalyzerWrapper::create(nullptr), nullptr);
    {
        auto wrapper = SpectrumAnalyzerWrapper::create(engineAnalyzer.get());
        EXPECT_EQ(wrapper->getBinSize(), 9);
        // The watching wrapper registers one destruction listener on the analyser and removes it
        // when released.
        EXPECT_EQ(engineAnalyzer->getNumDestructionListeners(), 1);
    }
    EXPECT_EQ(engineAnalyzer->getNumDestructionListeners(), 0);

    auto wrapper = SpectrumAnalyzerWrapper::create(engineAnalyzer.get());
    // Destroyed before its wrapper, after which the wrapper's getters answer 0.
    engineAnalyzer.reset();
    EXPECT_EQ(wrapper->getFFTOrder(), 0);
    EXPECT_EQ(wrapper->getFFTOverlapCount(), 0);
}

} // namespace
} // namespace kelvane
