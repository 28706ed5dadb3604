#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <csignal>
#include <functional>

namespace kelvane::standalone
{
// SIGINT, SIGTERM and SIGHUP, handed to the message thread: the handler only
// writes to a pipe whose reading end the message loop watches. A signal that
// was ignored when the application started (nohup, a background job) stays
// ignored. Once one has come, a second of any of them ends the application at
// once, as if it had no handler, should the first not end it.
class EndingSignals
{
public:
    // Notes which of them the application was started with ignored, before
    // the framework sets a handler of its own for SIGINT.
    static void noteInheritedDispositions();

    explicit EndingSignals(std::function<void()> onSignal);
    ~EndingSignals();

private:
    static void setHandler(int number, void (*handler)(int));
    static void handle(int);
    void signalled();

    // Whether each was ignored at the start, by number; read by the handler too.
    static bool ignoredAtStart[NSIG];
    static std::atomic<int> writeEnd;
    int readEnd = -1;
    std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE(EndingSignals)
};
} // namespace kelvane::standalone
