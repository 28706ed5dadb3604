/*
 * Tests the editor's lifetime against a running standard-edition processor. AudioThread drives
 * processBlock on a separate thread while editors are made and deleted, either on the message
 * thread or on a host thread holding the message-thread lock. The tests check that destruction
 * listeners fire once before the entry view goes, and that each window opens on the main page with
 * the processor's channel count. They also check that a closed window leaves no destruction
 * listener on the engine objects. watchersOf snapshots those listener counts so they can be
 * compared before and after.
 */
#include "Engine/PluginEditor.h"
#include "Engine/PluginProcessor.h"
#include "JUCEWrappers/Protocols/ObjCDestructionListener.h"
#include "PluginView/Sources/PluginViewLiteAndStandard.h"
#include "QuarnAudio/PluginEditorWrapper.h"
#include "QuarnAudio/QuarnAudioObjC_ObjectFactory.h"
#include "support/MessageLoop.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace kelvane
{
namespace
{

using Processor = PluginProcessor<Edition::standard>;

// Runs blocks of silence on a thread of its own, as a host's audio thread does.
class AudioThread
{
public:
    // Rate and buffer size are set and prepareToPlay is called before the thread starts, so
    // processBlock never runs unprepared. The output channel count is read once here, so any
    // layout change must come before this object is made.
    explicit AudioThread(Processor& p) : processor(p)
    {
        processor.setRateAndBufferSizeDetails(48000.0, 256);
        processor.prepareToPlay(48000.0, 256);
        const auto channels = processor.getTotalNumOutputChannels();
        thread = std::thread(
            [this, channels]
            {
                juce::AudioBuffer<float> buffer(channels, 256);
                juce::MidiBuffer midi;
                while (!stop.load())
                {
                    // Cleared on each pass so every block the processor sees is silence, whatever
                    // the previous block left in it.
                    buffer.clear();
                    processor.processBlock(buffer, midi);
                    // Counted so a test can confirm that audio actually ran.
                    ++blocks;
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            });
    }
    ~AudioThread()
    {
        // The thread is stopped and joined before releaseResources, so no block is processed after
        // the processor is released.
        stop = true;
        thread.join();
        processor.releaseResources();
    }

    std::atomic<int> blocks{0};

private:
    Processor& processor;
    std::atomic<bool> stop{false};
    std::thread thread;
};

TEST(PluginEditorTest, DestructionListenersHearOnceBeforeTheEntryViewGoes)
{
    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    auto* ours = dynamic_cast<PluginEditor*>(editor.get());
    ASSERT_NE(ours, nullptr);
    juce::Component::SafePointer<juce::Component> entryView(ours->getEntryView());
    ASSERT_NE(entryView.getComponent(), nullptr);

    int calls = 0;
    bool entryViewAliveAtCall = false;
    auto listener = QuarnAudioObjC_ObjectFactory::instance().makeObjCDestructionListener();
    listener->setCallback(
        [&]
        {
            ++calls;
            entryViewAliveAtCall = entryView.getComponent() != nullptr;
        });
    auto wrapper = PluginEditorWrapper::create(ours);
    // The same listener is added a second time, and the test still expects only one call.
    wrapper->addDestructionListener(listener);
    wrapper->addDestructionListener(listener);

    // Deleting the editor must notify listeners while the entry view still exists, then delete
    // that view and clear the processor's active editor.
    editor.reset();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(entryViewAliveAtCall);
    EXPECT_EQ(entryView.getComponent(), nullptr);
    EXPECT_EQ(processor.getActiveEditor(), nullptr);
}

TEST(PluginEditorTest, OpeningAndClosingWhileAudioRunsBuildsTheWholeWindowEachTime)
{
    Processor processor;
    const juce::AudioChannelSet layouts[] = {juce::AudioChannelSet::stereo(),
                                             juce::AudioChannelSet::create5point1(),
                                             juce::AudioChannelSet::createLCR()};
    // Six rounds cycle through three layouts, so each is applied twice. The layout is applied
    // before AudioThread is made because that object prepares the processor for the current
    // channel count.
    for (int round = 0; round < 6; ++round)
    {
        ASSERT_TRUE(test::applyLayout(processor, layouts[round % 3]));
        test::pumpPending();
        AudioThread audio(processor);
        for (int opening = 0; opening < 3; ++opening)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
            auto* ours = dynamic_cast<PluginEditor*>(editor.get());
            ASSERT_NE(ours, nullptr);
            auto* view = dynamic_cast<Lumbrell_PluginView::PluginViewLiteAndStandard*>(ours->getEntryView());
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->navigator().path(), "/") << "every window opens on the main page";
            // The view's channel list must match this round's layout, for example six channels for
            // 5.1.
            EXPECT_EQ(view->pluginState().channelList()->count(), layouts[round % 3].size());

            // A page open and a change queued when the window closes.
            view->navigator().navigate(opening % 2 == 0 ? "/settings" : "/about", false);
            test::pumpPending();
            // Parameter 0 gets 0.0, 0.1 and 0.2 on successive openings, queueing a host
            // notification just before the editor is deleted.
            processor.getParameters()[0]->setValueNotifyingHost(0.1f * static_cast<float>(opening));
            editor.reset();
            test::pumpPending();
        }
        // Waits until at least one block has been processed, showing that audio ran during the
        // round.
        EXPECT_TRUE(test::pumpUntil([&] { return audio.blocks.load() > 0; }));
    }
}

// The engine objects the window's bridge objects watch, with how many
// destruction listeners each has.
std::vector<int> watchersOf(Processor& processor)
{
    auto& list = *processor.getPluginState().channelList();
    // The order is fixed: processor, plug-in state, shared storage, channel list, input tap,
    // output tap, then one entry per channel. Two snapshots therefore compare element by element,
    // as long as the channel count is unchanged.
    std::vector<int> counts{processor.getNumDestructionListeners(),
                            processor.getPluginState().getNumDestructionListeners(),
                            processor.getSharedStorage().getNumDestructionListeners(),
                            list.getNumDestructionListeners(),
                            processor.getInputTap().getNumDestructionListeners(),
                            processor.getOutputTap().getNumDestructionListeners()};
    for (int i = 0; i < list.size(); ++i)
        counts.push_back(list[i]->getNumDestructionListeners());
    return counts;
}

// As the plug-in clients on Linux do: the window is made and deleted on the
// host's thread while it holds the message-thread lock, audio running. The
// window's listeners go with it, at once, and the state's later change
// messages reach none of them.
TEST(PluginEditorTest, MadeAndDeletedOnTheHostsThreadUnderTheLockItLeavesNoListenerBehind)
{
    Processor processor;
    test::pumpPending();
    // Taken after pending messages are pumped, so counts left from construction have settled
    // before the baseline.
    const auto before = watchersOf(processor);
    AudioThread audio(processor);

    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        // callFrom with lockHolder runs the creation on another thread that holds the
        // message-thread lock.
        test::callFrom(test::Caller::lockHolder, [&] { editor.reset(processor.createEditor()); });
        ASSERT_NE(dynamic_cast<PluginEditor*>(editor.get()), nullptr);
        test::pumpPending();
        // Counts are compared right after deletion, with no pump in between, so the window must
        // remove its listeners synchronously.
        test::callFrom(test::Caller::lockHolder, [&] { editor.reset(); });
        EXPECT_EQ(watchersOf(processor), before);

        // Changes of the models the window observed, delivered on the message thread.
        auto& list = *processor.getPluginState().channelList();
        // Indexes the second channel, so the processor's default layout must have at least two.
        // These changes would reach any listener a deleted window left behind.
        list[1]->setIsLFE(round % 2 == 0);
        processor.getPluginState().setLinkBands(round % 2 == 0);
        processor.getSharedStorage().setPluginVersion("round " + juce::String(round));
        test::pumpPending();
    }
    EXPECT_EQ(watchersOf(processor), before);
}

} // namespace
} // namespace kelvane
