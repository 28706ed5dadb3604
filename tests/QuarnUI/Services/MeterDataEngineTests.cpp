#include "QuarnUI/ManualDisplayLink.h"

#include "Engine/AudioTap.h"
#include "Engine/PluginProcessor.h"
#include "JUCEWrappers/Swift/ObjCAudioBufferWrapper.h"
#include "QuarnAudio/AudioTapWrapper.h"
#include "QuarnAudio/QuarnAudioObjC_ObjectFactory.h"
#include "QuarnAudio/StandardEditionPluginProcessorWrapper.h"
#include "QuarnAudio/Swift/Factory.h"
#include "QuarnAudio/Swift/ObjCAudioTapWrapper.h"
#include "QuarnAudio/Swift/ObjCSpectrumAnalyzerWrapper.h"
#include "QuarnUI/Sources/Services/LevelMeterKernel.h"
#include "QuarnUI/Sources/Services/SpectrumAnalyzerKernel.h"
#include "QuarnUI/Sources/Services/TapReader.h"
#include "QuarnUI/Sources/Services/TapReaderAutoUpdater.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

// The meters' data path over the engine's own taps, reached through the bridge
// objects and the factory the editor hands out.
namespace kelvane
{
namespace
{

using QuarnBasics::Int;
using Set = juce::AudioChannelSet;
using BridgeBuffer = JUCEWrappersSwift::ObjCAudioBufferWrapper;
using TapWrapper = QuarnAudioSwift::ObjCAudioTapWrapper;
using Reader = QuarnUI::TapReader<TapWrapper, BridgeBuffer>;
using Updater = QuarnUI::TapReaderAutoUpdater<TapWrapper, BridgeBuffer>;
using Analyzer = QuarnAudioSwift::ObjCSpectrumAnalyzerWrapper<Reader>;
using LevelKernel = QuarnUI::LevelMeterKernel<Reader>;
using SpectrumKernel = QuarnUI::SpectrumAnalyzerKernel<Analyzer>;

constexpr int fftSize = 8192; // the analyser wrapper's default order, 13
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

struct RealFactoryInstalled
{
    RealFactoryInstalled() { QuarnAudioSwift::Factory::setShared(QuarnAudioObjC_ObjectFactory::instance()); }
    ~RealFactoryInstalled() { QuarnAudioSwift::Factory::reset(); }
};

// The Multiband interface's buffers: new, cleared bridge buffers.
std::shared_ptr<Reader> makeReader(std::shared_ptr<QuarnAudioSwift::ObjCAudioTap> tap)
{
    return std::make_shared<Reader>(TapWrapper::create(std::move(tap)), [](Int channels, Int samples)
                                    { return BridgeBuffer::makeAndClearBuffer(channels, samples); });
}

// A sine of `amplitude` completing `cycles` periods every fftSize samples.
float sineAt(float amplitude, int cycles, juce::int64 sample)
{
    return amplitude * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * cycles *
                                                   static_cast<double>(sample) / fftSize));
}

Int loudestBin(const std::vector<float>& bins)
{
    return std::distance(bins.begin(), std::max_element(bins.begin(), bins.end()));
}

// A Standard processor in stereo processing a sine on every channel (no ambience:
// the channels are alike), read by the interface as the Multiband edition wires it:
// one reader per tap, one updater over [input, output], the output reader feeding
// the analyser wrapper, kernels over the readers and the analyser.
TEST(MeterDataEngineTest, ASineThroughTheRealOutputTapReadsTrueInTheSpectrumAndTheMeters)
{
    using Processor = PluginProcessor<Edition::standard>;
    constexpr float amplitude = 0.5f;
    constexpr int cycles = 64; // bin 64, 375 Hz

    RealFactoryInstalled installed;
    auto processor = std::make_unique<Processor>();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(Set::stereo());
    layout.outputBuses.add(Set::stereo());
    ASSERT_TRUE(processor->setBusesLayout(layout));
    processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);

    juce::int64 played = 0;
    const auto play = [&](int numSamples)
    {
        juce::AudioBuffer<float> block(2, blockSize);
        juce::MidiBuffer midi;
        for (int done = 0; done < numSamples; done += blockSize, played += blockSize)
        {
            for (int c = 0; c < 2; ++c)
                for (int s = 0; s < blockSize; ++s)
                    block.setSample(c, s, sineAt(amplitude, cycles, played + s));
            processor->processBlock(block, midi);
            test::pumpPending(); // lets the chain be built and faded in
        }
    };
    play(static_cast<int>(sampleRate)); // one second: any renewal has long settled

    auto bridge = StandardEditionPluginProcessorWrapper::create(processor.get());
    auto input = makeReader(bridge->getInputTap());
    auto output = makeReader(bridge->getOutputTap());
    auto linkState = std::make_shared<test::ManualDisplayLink::State>();
    test::ManualDisplayLink* link = nullptr;
    auto updater = Updater::create({input, output}, test::ManualDisplayLink::factory(linkState, &link));
    for (const auto& reader : {input, output})
        reader->currentTap()->discardAudioSamples(reader->currentTap()->readableSize());

    const auto frozenClock = [] { return 100.0; }; // nothing falls while we look
    auto analyzer =
        Analyzer::create(output, QuarnAudioSwift::Factory::shared().makeSpectrumAnalyzerListener());
    auto spectrum = std::make_shared<SpectrumKernel>(analyzer, frozenClock);
    auto inputLevels = LevelKernel::create(input, frozenClock);
    auto outputLevels = LevelKernel::create(output, frozenClock);
    test::pumpPending();

    play(2 * fftSize);
    link->tick();
    test::pumpPending();

    EXPECT_EQ(spectrum->numChannels(), 2);
    EXPECT_EQ(spectrum->sampleRate(), sampleRate);
    const auto bins = spectrum->readSpectrum();
    ASSERT_EQ(bins.size(), 1u);
    ASSERT_EQ(static_cast<Int>(bins[0].size()), fftSize / 2 + 1);
    EXPECT_EQ(loudestBin(bins[0]), cycles);
    // A Hann-windowed sine centred on a bin reads half its amplitude there.
    EXPECT_NEAR(bins[0][cycles], 20.0f * std::log10(amplitude / 2.0f), 0.5f);

    const float peak = 20.0f * std::log10(amplitude); // the sine reaches its crest exactly
    const float rms = peak - 3.0103f;                 // a sine's RMS is its peak over root two
    for (const auto& kernel : {outputLevels, inputLevels})
    {
        ASSERT_EQ(kernel->peaksDB().size(), 2u);
        for (std::size_t c = 0; c < 2; ++c)
        {
            EXPECT_NEAR(kernel->peaksDB()[c], peak, 0.05f);
            EXPECT_NEAR(kernel->rmsDB()[c], rms, 0.05f);
            EXPECT_NEAR(kernel->peakHoldsDB()[c], peak, 0.05f);
        }
        EXPECT_NEAR(kernel->maxPeakDBAfterReset(), peak, 0.05f);
    }

    spectrum.reset();
    analyzer.reset();
    inputLevels.reset();
    outputLevels.reset();
    updater.reset();
    output->releaseTap();
    input->releaseTap();
    bridge.reset();
    processor.reset();
    test::pumpPending();
}

// The host re-lays and prepares the engine's tap on its own thread while the
// message thread reads the tap, runs the kernels and reads their values.
TEST(MeterDataEngineTest, LayoutChangesOnAnotherThreadWhileTheMessageThreadReadsTheKernels)
{
    RealFactoryInstalled installed;
    AudioTap tap;
    const auto prepare = [&tap](const Set& set)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(set);
        ASSERT_TRUE(tap.setBusesLayout(layout));
        tap.prepareToPlay(sampleRate, blockSize);
    };
    const auto play = [&tap](int numSamples)
    {
        juce::AudioBuffer<float> block(tap.getTotalNumInputChannels(), blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < numSamples; start += blockSize)
        {
            for (int c = 0; c < block.getNumChannels(); ++c)
                for (int s = 0; s < blockSize; ++s)
                    block.setSample(c, s, sineAt(0.5f, 16, start + s));
            tap.processBlock(block, midi);
        }
    };
    prepare(Set::stereo());

    auto reader = makeReader(AudioTapWrapper::create(&tap));
    auto analyzer =
        Analyzer::create(reader, QuarnAudioSwift::Factory::shared().makeSpectrumAnalyzerListener());
    auto spectrum = std::make_shared<SpectrumKernel>(analyzer);
    auto levels = LevelKernel::create(reader);

    // Each change waits for a read of the message thread since the one
    // before, so reads and changes interleave however the threads are
    // scheduled (a loaded machine could otherwise run every change first).
    std::atomic<bool> done{false};
    std::atomic<int> passes{0};
    std::thread host(
        [&]
        {
            for (int i = 0; i < 12; ++i)
            {
                while (passes.load() <= i)
                    std::this_thread::yield();
                prepare(i % 2 == 0 ? Set::create5point1() : Set::stereo());
                play(fftSize / 2);
            }
            prepare(Set::quadraphonic());
            done = true;
        });

    std::size_t readsSeen = 0;
    while (!done.load())
    {
        reader->update(blockSize);
        test::pumpPending();
        readsSeen += levels->peaksDB().size() + levels->rmsDB().size() + levels->peakHoldsDB().size();
        readsSeen += spectrum->readSpectrum().size();
        ++passes;
        std::this_thread::yield();
    }
    host.join();
    EXPECT_GE(passes.load(), 12);
    EXPECT_GT(readsSeen, 0u);

    ASSERT_TRUE(
        test::pumpUntil([&] { return levels->peaksDB().size() == 4 && analyzer->numChannels() == 4; }));
    tap.discardAudioSamples(tap.getReadableSize());
    play(fftSize);
    reader->update(blockSize);
    test::pumpPending();
    for (const auto& values : {levels->peaksDB(), levels->rmsDB(), levels->peakHoldsDB()})
    {
        ASSERT_EQ(values.size(), 4u);
        for (const auto value : values)
            EXPECT_TRUE(std::isfinite(value));
    }
    EXPECT_EQ(loudestBin(spectrum->readSpectrum()[0]), 16);

    levels.reset();
    spectrum.reset();
    analyzer.reset();
    reader.reset();
    test::pumpPending();
}

} // namespace
} // namespace kelvane
