#pragma once

#include "Platform/OpenerShell.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

namespace kelvane
{

// Watches the address opener's shells from the message thread: each through
// its descriptor, which becomes readable when it ends, served by the event
// loop, or looked at now and then by its id where it has none. A shell still
// running when its watch time is up is ended: its program has taken the
// address and runs on without it. When the framework shuts down, the shells
// still running are ended and waited for there and then, so that no code of
// the plug-in runs, and nothing keeps it loaded, after its last instance.
class OpenerWatch : private juce::DeletedAtShutdown, private juce::Timer
{
public:
    using Clock = std::chrono::steady_clock;

    // A shell's end as the click hears it: its wait status (or
    // `OpenerShell::endUnknown`), and whether the watch time was up first.
    using WhenEnded = std::function<void(int status, bool watchTimeUp)>;

    // Call on the message thread.
    static void watch(OpenerShell shell, Clock::time_point deadline, WhenEnded whenEnded);

    // The shells watched in this process.
    static int count() { return watching.load(); }

    ~OpenerWatch() override;

private:
    struct Watched
    {
        OpenerShell shell;
        Clock::time_point deadline;
        WhenEnded whenEnded;
        bool registered = false;
        bool watchTimeUp = false;
    };

    OpenerWatch() = default;

    void add(OpenerShell shell, Clock::time_point deadline, WhenEnded whenEnded);
    void ended(std::uint64_t serial, bool readable);
    void timerCallback() override;
    void schedule();

    inline static OpenerWatch* current = nullptr;
    inline static std::atomic<int> watching{0};
    std::uint64_t shellsStarted = 0;
    std::map<std::uint64_t, Watched> shells;
};

} // namespace kelvane
