/*
 * Exercises the Multiband test bench on its own: its processor bridge and taps, the pace and level
 * of the test signal it plays, output gain, a change of channel count, and the editor's
 * destruction listeners. Each test builds its own bench. The fixture installs the plug-in's object
 * factory first and pumps pending messages when the test ends, so notices posted during a test are
 * handled before its bench is destroyed.
 */
#include "MultibandModelFixture.h"

#include "JUCEWrappers/Protocols/ObjCDestructionListener.h"
#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCAudioTap.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginEditor.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginProcessor.h"
#include "JUCEWrappers/Swift/Factory.h"
#include "QuarnAudio/Swift/ObjCAudioTapWrapper.h"

#include <thread>

namespace kelvane
{
namespace
{

struct MultibandTestBenchTest : test::MultibandFactoryInstalled, ::testing::Test
{
    ~MultibandTestBenchTest() override { test::pumpPending(); }
};

TEST_F(MultibandTestBenchTest, PlaysATestSignalIntoBothTapsAtThePaceOfRealTime)
{
    test::MultibandTestBench bench;
    auto processor = bench.processorObject();
    EXPECT_EQ(processor->getEdition(), 2);
    auto input = QuarnAudioSwift::ObjCAudioTapWrapper::create(processor->getInputTap());
    auto output = QuarnAudioSwift::ObjCAudioTapWrapper::create(processor->getOutputTap());
    EXPECT_EQ(input->numChannels(), 2);
    EXPECT_EQ(output->sampleRate(), 48000.0);

    // The tap fills in real time, so 4096 samples take about 85 ms. The check after this wait
    // allows fewer than 48000 / 512 = 93 blocks of 512 samples, which is under a second's worth at
    // 48 kHz; a burst far ahead of the clock would exceed it.
    ASSERT_TRUE(test::pumpUntil([&] { return output->readableSize() >= 4096; }));
    // 4096 samples are 85 ms: never in a burst far ahead of the clock.
    EXPECT_LT(bench.blocksPlayed(), 48000 / 512);

    JUCEWrappersSwift::ObjCAudioBufferWrapper buffer =
        JUCEWrappersSwift::ObjCAudioBufferWrapper::makeAndClearBuffer(2, 4096);
    ASSERT_TRUE(output->readAndDiscardAudioSamples(buffer));
    float peak = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        peak = std::max(peak, buffer.getMagnitude(channel, 0, 4096));
    // A peak between 0.1 and 1.0 shows that a signal is playing and that it stays below full
    // scale.
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(peak, 1.0f);

    bench.stopSignal();
    EXPECT_FALSE(bench.isPlaying());
    const auto played = bench.blocksPlayed();
    // After stopSignal no further blocks may play. A 512-sample block lasts about 10.7 ms at 48
    // kHz, so 30 ms would cover more than two blocks.
    test::pumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ(bench.blocksPlayed(), played);
}

TEST_F(MultibandTestBenchTest, TheOutputFollowsTheOutputGain)
{
    // The bench is built silent so that the gain is set before any audio enters the taps. Both
    // taps are then read over the same 2048 samples.
    test::MultibandTestBench bench{test::MultibandTestBench::Options{.playSignal = false}};
    bench.processor()
        .global(GlobalParameterType::outputGain)
        .setValueNotifyingHost(
            bench.processor().global(GlobalParameterType::outputGain).convertTo0to1(-24.0f));
    bench.startSignal();
    auto& inputTap = bench.processor().getInputTap();
    auto& outputTap = bench.processor().getOutputTap();
    ASSERT_TRUE(test::pumpUntil([&] { return outputTap.getReadableSize() >= 2048; }));
    bench.stopSignal();

    juce::AudioBuffer<float> in(2, 2048), out(2, 2048);
    ASSERT_TRUE(inputTap.readAndDiscardAudioSamples(in));
    ASSERT_TRUE(outputTap.readAndDiscardAudioSamples(out));
    // -24 dB as an amplitude ratio is 10^(-24/20) ≈ 0.0631, so the output RMS divided by the input
    // RMS must land within 0.001 of it.
    EXPECT_NEAR(out.getRMSLevel(0, 0, 2048) / in.getRMSLevel(0, 0, 2048), std::pow(10.0f, -24.0f / 20.0f),
                1.0e-3f);
}

TEST_F(MultibandTestBenchTest, ANewChannelCountIsAnnouncedFromThePlayingThread)
{
    test::MultibandTestBench bench;
    auto tap = QuarnAudioSwift::ObjCAudioTapWrapper::create(bench.processorObject()->getOutputTap());
    // These are atomics because the sink runs on the playing thread while the test reads on the
    // message thread. onMessageThread starts true, so only the callback can make the later check
    // pass.
    std::atomic<QuarnBasics::Int> announced{0};
    std::atomic<bool> onMessageThread{true};
    auto subscription = tap->numChannelsPublisher().sink(
        [&](QuarnBasics::Int count)
        {
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            announced = count;
        });

    bench.setNumChannels(6);
    ASSERT_TRUE(test::pumpUntil([&] { return announced.load() == 6; }));
    EXPECT_FALSE(onMessageThread.load());
    EXPECT_EQ(tap->numChannels(), 6);
    EXPECT_EQ(bench.processor().getInputTap().getNumChannels(), 6);
    // Audio keeps flowing into the tap after the switch to six channels.
    ASSERT_TRUE(test::pumpUntil([&] { return tap->readableSize() >= 1024; }));
}

TEST_F(MultibandTestBenchTest, ClosingTheEditorTellsItsListenersOnce)
{
    test::MultibandTestBench bench{test::MultibandTestBench::Options{.playSignal = false}};
    int heard = 0;
    auto listener = JUCEWrappersSwift::Factory::shared().makeObjCDestructionListener();
    listener->setCallback([&] { ++heard; });
    bench.editorObject()->addDestructionListener(listener);
    // The same listener is added twice on purpose: the count below still expects a single call.
    bench.editorObject()->addDestructionListener(listener);

    EXPECT_TRUE(bench.isEditorOpen());
    bench.closeEditor();
    EXPECT_FALSE(bench.isEditorOpen());
    EXPECT_EQ(heard, 1);
    // A second close, and a listener added after closing, each leave the count at one.
    bench.closeEditor();
    bench.editorObject()->addDestructionListener(listener);
    EXPECT_EQ(heard, 1);
}

} // namespace
} // namespace kelvane
