/*
 * Tests the Multiband PluginProcessorWrapper over a bench that plays its signal, with a display
 * link ticked by hand so that each refresh happens exactly when the test says. The wrapper holds
 * one reader per tap. A tick makes both readers read and publish, input first, and the spectrum
 * analyser takes its buffers from the output reader. Releasing the readers, as the entry view does
 * when the editor closes, ends reading, and destroying the wrapper stops the link.
 */
#include "MultibandModelFixture.h"

#include "JUCEWrappers/Protocols/ObjCDestructionListener.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginEditor.h"
#include "QuarnUI/ManualDisplayLink.h"
#include "UI_Multiband/Sources/Constants/Layout.h"
#include "UI_Multiband/Sources/Models/PluginProcessorWrapper.h"

namespace kelvane
{
namespace
{

using UI_Multiband::PluginProcessorWrapper;

// The wrapper over the bench with its signal playing, its display link ticked by hand.
struct MultibandProcessorWrapperTest : test::MultibandFactoryInstalled, ::testing::Test
{
    test::MultibandTestBench bench;
    std::shared_ptr<test::ManualDisplayLink::State> linkState =
        std::make_shared<test::ManualDisplayLink::State>();
    // ManualDisplayLink::factory fills this in when the wrapper makes its link; it stays null
    // until then.
    test::ManualDisplayLink* link = nullptr;
    std::unique_ptr<PluginProcessorWrapper> wrapper = std::make_unique<PluginProcessorWrapper>(
        bench.processorObject(),
        [] { return JUCEWrappersSwift::Factory::shared().makeObjCAudioProcessorParameterListener(); },
        test::ManualDisplayLink::factory(linkState, &link));

    ~MultibandProcessorWrapperTest() override
    {
        // The wrapper is reset explicitly so that its teardown comes before the signal stops and
        // before the final pump, which delivers what it posted.
        wrapper.reset();
        bench.stopSignal();
        test::pumpPending();
    }

    // Waits until both taps hold a display refresh's worth, then refreshes once.
    void refreshWithAudio()
    {
        // Both taps must hold 1024 samples before the tick, so each reader has audio to read on
        // this refresh.
        ASSERT_TRUE(test::pumpUntil(
            [&]
            {
                return bench.processor().getInputTap().getReadableSize() >= 1024 &&
                       bench.processor().getOutputTap().getReadableSize() >= 1024;
            }));
        link->tick();
        test::pumpPending();
    }
};

TEST_F(MultibandProcessorWrapperTest, IsTheMultibandPluginAndReachesItsTree)
{
    EXPECT_EQ(wrapper->edition(), UI_Shared::Edition::multiband);
    EXPECT_EQ(wrapper->version(), "1.14.5");
    // Four global parameters plus seven for each of the three bands, 25 in all.
    EXPECT_EQ(wrapper->internalParameters().size(), 4u + 3u * 7u);
    auto band = PluginProcessorWrapper::BandParameterGroup::make(*wrapper, UI_Multiband::TabState::Tab::mid);
    // Mid is band index 1 in the engine's numbering used by band().
    EXPECT_EQ(band->mute()->parameterIndex(),
              bench.processor().band(1, BandParameterType::mute).getParameterIndex());
    EXPECT_EQ(UI_Multiband::LOWER_PANEL_HEIGHT, 350.0);
}

TEST_F(MultibandProcessorWrapperTest, ReadersStartSilentAndPublishWhatEachRefreshReads)
{
    for (const auto& reader : {wrapper->inputTapReader(), wrapper->outputTapReader()})
    {
        EXPECT_TRUE(reader->isActive());
        EXPECT_EQ(reader->numChannels(), 2);
        EXPECT_EQ(reader->sampleRate(), 48000.0);
        // Before any tick, the current buffers are silent on every channel.
        const auto first = reader->currentAudioBuffer();
        for (int channel = 0; channel < first.numChannels(); ++channel)
            EXPECT_EQ(first.getMagnitude(channel, 0, first.numSamples()), 0.0f);
    }
    EXPECT_TRUE(linkState->running);

    std::vector<juce::String> order;
    auto inputSeen = wrapper->inputTapReader()->objectWillChange.sink([&] { order.push_back("input"); });
    auto outputSeen = wrapper->outputTapReader()->objectWillChange.sink([&] { order.push_back("output"); });
    refreshWithAudio();

    // One tick reads the input reader before the output reader.
    EXPECT_EQ(order, (std::vector<juce::String>{"input", "output"}));
    const auto read = wrapper->outputTapReader()->currentAudioBuffer();
    EXPECT_GE(read.numSamples(), 1024);
    // After the refresh, the output buffer holds at least the 1024 samples waited for, with real
    // signal in channel 0.
    EXPECT_GT(read.getMagnitude(0, 0, read.numSamples()), 0.05f);
}

TEST_F(MultibandProcessorWrapperTest, TheAnalyserFollowsTheOutputReaderAndItsChannelCount)
{
    const auto& analyzer = wrapper->spectrumAnalyzerWrapper();
    EXPECT_EQ(analyzer->bufferProvider(), wrapper->outputTapReader());
    EXPECT_EQ(analyzer->numChannels(), 2);
    // 8192 / 2 + 1 = 4097 bins. The count stays the same after the change to six channels.
    EXPECT_EQ(analyzer->binSize(), 8192 / 2 + 1);

    int frames = 0;
    auto subscription = analyzer->spectrumPublisher().sink([&] { ++frames; });
    // Spectrum frames may need several refreshes of audio before the first one, so up to 12 are
    // tried.
    for (int refresh = 0; refresh < 12 && frames == 0; ++refresh)
        refreshWithAudio();
    EXPECT_GT(frames, 0);

    bench.setNumChannels(6);
    ASSERT_TRUE(test::pumpUntil([&] { return analyzer->numChannels() == 6; }));
    EXPECT_EQ(wrapper->outputTapReader()->numChannels(), 6);
    EXPECT_EQ(analyzer->binSize(), 8192 / 2 + 1);
}

TEST_F(MultibandProcessorWrapperTest, ReleasedReadersReadNothingMore)
{
    // What the entry view does when the editor goes: output reader first, then input.
    std::vector<juce::String> released;
    std::weak_ptr<PluginProcessorWrapper::Reader> output = wrapper->outputTapReader();
    std::weak_ptr<PluginProcessorWrapper::Reader> input = wrapper->inputTapReader();
    auto listener = JUCEWrappersSwift::Factory::shared().makeObjCDestructionListener();
    listener->setCallback(
        [&]
        {
            // Output is released before input, and each only if its weak pointer still locks, that
            // is, only while the reader is alive.
            for (const auto& [name, reader] : {std::pair{"output", output}, std::pair{"input", input}})
                if (auto alive = reader.lock())
                {
                    alive->releaseTap();
                    released.push_back(name);
                }
        });
    bench.editorObject()->addDestructionListener(listener);
    refreshWithAudio();
    bench.closeEditor();
    EXPECT_EQ(released, (std::vector<juce::String>{"output", "input"}));

    const auto last = wrapper->outputTapReader()->currentAudioBuffer();
    int published = 0;
    auto subscription = wrapper->outputTapReader()->audioBufferPublisher().sink([&] { ++published; });
    // Subscribing replays the current buffer at once, so that call is not counted.
    published = 0; // the replayed current buffer
    test::pumpPending();
    link->tick();
    test::pumpPending();

    // A tick after release publishes nothing.
    EXPECT_EQ(published, 0);
    for (const auto& reader : {wrapper->inputTapReader(), wrapper->outputTapReader()})
    {
        EXPECT_FALSE(reader->isActive());
        EXPECT_EQ(reader->numChannels(), std::nullopt);
        EXPECT_EQ(reader->sampleRate(), std::nullopt);
    }
    // The last buffer read stays as the current one; releasing does not clear it.
    EXPECT_EQ(wrapper->outputTapReader()->currentAudioBuffer().numSamples(), last.numSamples());
    EXPECT_FALSE(wrapper->spectrumAnalyzerWrapper()->isActive());
}

TEST_F(MultibandProcessorWrapperTest, GoingStopsTheDisplayLink)
{
    wrapper.reset();
    // Destroying the wrapper alone stops the link; no other call is made.
    EXPECT_TRUE(linkState->stopped);
    EXPECT_FALSE(linkState->running);
}

} // namespace
} // namespace kelvane
