// A VST3 host built on the framework's plug-in hosting that has no X error handler of its own:
// it is no framework application, so the framework installs none in it either, and the
// first X error of a plug-in in it is Xlib's default's, which ends the process. It counts
// the processes forked in it (its fork handler) while the plug-in runs.
//
//   PluginWindowHost <bundle.vst3> instance
//     Loads one instance and prints "host: instance loaded".
//   PluginWindowHost <bundle.vst3> audio
//     Loads one instance, processes blocks of 512 frames at 48 kHz in its default layout on a
//     thread of its own, a block every 10 ms or so, and prints "host: audio running" after the
//     first; at the end it prints "host: blocks processed <n>".
//   PluginWindowHost <bundle.vst3> window
//     Loads one instance, opens the plug-in's window in a window of the host and prints
//     "host: window open" once it shows.
//
// In each mode it then runs its message loop until its standard input closes, prints
// "host: processes started <n>" and ends with status 0.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace
{

std::atomic<int> processesStarted{0};

void say(const juce::String& line)
{
    std::cout << "host: " << line << std::endl;
}

class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow(juce::AudioProcessorEditor& editor)
        : juce::DocumentWindow("Plug-in host", juce::Colours::black, 0)
    {
        setUsingNativeTitleBar(true);
        setContentNonOwned(&editor, true);
        setVisible(true);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    const juce::String mode = argc == 3 ? argv[2] : "";
    if (mode != "instance" && mode != "audio" && mode != "window")
    {
        std::cerr << "usage: PluginWindowHost <bundle.vst3> instance|audio|window\n";
        return 2;
    }
    pthread_atfork([] { ++processesStarted; }, nullptr, nullptr);

    juce::ScopedJuceInitialiser_GUI framework;
    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());
    juce::OwnedArray<juce::PluginDescription> found;
    formats.getFormat(0)->findAllTypesForFile(found, argv[1]);
    juce::String error;
    auto instance = found.size() == 1 ? formats.createPluginInstance(*found[0], 48000.0, 512, error) : nullptr;
    if (instance == nullptr)
    {
        say("no instance of " + juce::String(argv[1]) + ": " + error);
        return 1;
    }

    std::atomic<bool> inputClosed{false};
    std::thread input([&inputClosed] {
        char c;
        while (read(STDIN_FILENO, &c, 1) > 0)
        {
        }
        inputClosed = true;
    });

    auto* messages = juce::MessageManager::getInstance();
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> window;
    if (mode == "window")
    {
        editor.reset(instance->createEditorIfNeeded());
        if (editor == nullptr)
        {
            say("the plug-in made no window");
            return 1;
        }
        window = std::make_unique<HostWindow>(*editor);
        while (!editor->isShowing() && !inputClosed)
            messages->runDispatchLoopUntil(20);
        say("window open");
    }
    else
    {
        say("instance loaded");
    }

    std::atomic<int> blocks{0};
    std::thread audio;
    if (mode == "audio")
    {
        constexpr int blockSize = 512;
        instance->prepareToPlay(48000.0, blockSize);
        const auto channels = std::max(instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
        audio = std::thread([&instance, &inputClosed, &blocks, channels] {
            juce::AudioBuffer<float> buffer(channels, blockSize);
            juce::MidiBuffer midi;
            while (!inputClosed)
            {
                buffer.clear();
                instance->processBlock(buffer, midi);
                ++blocks;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        while (blocks == 0 && !inputClosed)
            messages->runDispatchLoopUntil(20);
        say("audio running");
    }

    while (!inputClosed)
        messages->runDispatchLoopUntil(20);
    input.join();
    if (audio.joinable())
    {
        audio.join();
        instance->releaseResources();
        say("blocks processed " + juce::String(blocks.load()));
    }

    window.reset();
    editor.reset();
    instance.reset();
    messages->runDispatchLoopUntil(50);
    say("processes started " + juce::String(processesStarted.load()));
    return 0;
}
