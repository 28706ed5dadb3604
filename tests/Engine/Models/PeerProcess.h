#pragma once

#include "support/MessageLoop.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace kelvane::test
{

// The settings test program in a process of its own, its output collected as
// it comes. The process is ended when this goes.
class PeerProcess
{
public:
    // The settings program, or the test program named.
    explicit PeerProcess(juce::StringArray args, const juce::String& program = "SettingsPeer")
    {
        args.insert(0, juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                           .getSiblingFile(program)
                           .getFullPathName());
        started = process.start(args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
        if (started)
            reader = std::thread(
                [this]
                {
                    // One byte at a time: a larger read waits until it is
                    // full or the process ends.
                    char byte = 0;
                    while (process.readProcessOutput(&byte, 1) == 1)
                    {
                        const std::lock_guard<std::mutex> guard(mutex);
                        output += juce::String::fromUTF8(&byte, 1);
                    }
                    outputEnded = true;
                });
    }

    ~PeerProcess()
    {
        if (started)
        {
            process.kill();
            reader.join();
        }
    }

    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool isStarted() const noexcept { return started; }

    // Ends the process now, as a crash or a kill would; from any thread.
    void end()
    {
        if (started)
            process.kill();
    }

    juce::String getOutput()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        return output;
    }

    // Runs this process's message loop until the process has ended and all
    // its output is in; its exit code (0 after a signal), or none when it did
    // not end in time.
    std::optional<juce::uint32>
    waitForExit(std::chrono::milliseconds timeout = std::chrono::milliseconds(30000))
    {
        if (!started || !pumpUntil([&] { return outputEnded && !process.isRunning(); }, timeout))
            return std::nullopt;
        return process.getExitCode();
    }

    // Runs this process's message loop until the output holds the text.
    bool waitFor(const juce::String& text,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(30000))
    {
        return pumpUntil([&] { return getOutput().contains(text); }, timeout);
    }

private:
    juce::ChildProcess process;
    bool started = false;
    std::atomic<bool> outputEnded{false};
    std::mutex mutex;
    juce::String output;
    std::thread reader;
};

} // namespace kelvane::test
