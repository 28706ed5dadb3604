#pragma once

#include <chrono>
#include <functional>

namespace kelvane::test
{

// Runs the message loop until the condition holds or the time-out passes.
// Returns whether the condition held. The default is generous on purpose: it
// only ever runs out when the test fails, and a loaded machine (a parallel
// build, the sanitizers) may be many times slower than a quiet one.
bool pumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(30000));

// Runs the message loop for the given time, delivering whatever is queued.
void pumpFor(std::chrono::milliseconds duration);

// Delivers everything already queued on the message thread, and what those
// deliveries queue in turn, then returns.
void pumpPending();

// Runs the work on a thread of its own while this thread keeps delivering
// messages, as a host's message thread goes on while another thread calls in
// (so the work may take the message-thread lock). Returns whether the work
// finished within the time-out; the thread is joined either way.
bool runOnAnotherThread(const std::function<void()>& work,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// The threads a host calls a plug-in from: the message thread; another thread
// holding the message-thread lock, as the plug-in clients make and delete the
// window on the host's thread; another thread holding nothing.
enum class Caller
{
    messageThread,
    lockHolder,
    otherThread
};

inline constexpr Caller allCallers[] = {Caller::messageThread, Caller::lockHolder, Caller::otherThread};

const char* describe(Caller caller);

// Runs the work on the caller's thread (this one is the message thread) and
// returns once it is done.
void callFrom(Caller caller, const std::function<void()>& work);

} // namespace kelvane::test
