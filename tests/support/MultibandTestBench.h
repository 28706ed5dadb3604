#pragma once

#include "QuarnAudio/TestPluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace UI_Shared
{
class ObjCPluginEditor;
class ObjCPluginProcessor;
} // namespace UI_Shared

namespace kelvane::test
{

// What the Multiband interface runs on while no Multiband engine exists: the test
// processor with the Multiband parameter tree, an editor, the bridge objects the
// entry view is given, and a thread of its own that plays a test signal into the
// input tap and, scaled by the output gain, into the output tap, block by block
// at the pace of real time. The thread prepares the taps itself, as a host's
// preparing thread would, so channel-count notices arrive off the message thread.
class MultibandTestBench
{
public:
    struct Options
    {
        int numChannels = 2;
        double sampleRate = 48000.0;
        int blockSize = 512;
        bool playSignal = true;
    };

    MultibandTestBench();
    explicit MultibandTestBench(Options options);
    ~MultibandTestBench();

    TestPluginProcessor& processor() noexcept { return *testProcessor; }

    // The Multiband bridge object over the processor: what the editor hands the entry view.
    std::shared_ptr<UI_Shared::ObjCPluginProcessor> processorObject() const;
    // The bridge object over the editor; it outlives the editor and then adds nothing.
    std::shared_ptr<UI_Shared::ObjCPluginEditor> editorObject() const;

    // Destroys the editor, as a host closing the window does: its destruction
    // listeners run here, last registered first.
    void closeEditor();
    bool isEditorOpen() const noexcept { return editor != nullptr; }

    void startSignal();
    void stopSignal();
    bool isPlaying() const;

    // Asks the signal thread to prepare both taps for another channel count before
    // its next block; without a running thread they are prepared here and now.
    void setNumChannels(int numChannels);

    // Blocks written into each tap since the start.
    int blocksPlayed() const noexcept { return blocks.load(); }

private:
    class SignalThread;

    void prepareTaps(int numChannels);
    void playOneBlock(juce::AudioBuffer<float>& buffer);

    Options options;
    std::unique_ptr<TestPluginProcessor> testProcessor;
    std::unique_ptr<TestPluginEditor> editor;
    std::shared_ptr<UI_Shared::ObjCPluginProcessor> processorBridge;
    std::shared_ptr<UI_Shared::ObjCPluginEditor> editorBridge;
    std::unique_ptr<SignalThread> thread;
    std::atomic<int> requestedChannels{0};
    int preparedChannels = 0;
    std::atomic<int> blocks{0};
    double phase = 0.0;
    juce::Random noise{1234};
    // The block's tones, shared by its channels (the signal thread's own).
    std::vector<float> signal;
};

} // namespace kelvane::test
