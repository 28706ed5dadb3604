/*
 * Helpers that drive the JUCE message loop from a test thread, which acts as the message thread.
 * pumpUntil is the base: it runs the dispatch loop in one-millisecond slices and checks a
 * condition between them. pumpPending and runOnAnotherThread are built on it. callFrom runs work
 * as one of three kinds of host caller, and waits on the message loop for the other thread.
 */
#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <thread>

namespace kelvane::test
{

bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    auto* messageManager = juce::MessageManager::getInstance();
    const auto deadline = std::chrono::steady_clock::now() + timeout;

    while (!condition())
    {
        // After the deadline the condition is checked once more, so a condition met during the
        // last slice still counts as success.
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        messageManager->runDispatchLoopUntil(1);
    }
    return true;
}

void pumpFor(std::chrono::milliseconds duration)
{
    const auto deadline = std::chrono::steady_clock::now() + duration;
    auto* messageManager = juce::MessageManager::getInstance();
    while (std::chrono::steady_clock::now() < deadline)
        messageManager->runDispatchLoopUntil(1);
}

void pumpPending()
{
    // A marker posted now is delivered after everything queued before it;
    // a few rounds also deliver what those messages posted.
    for (int round = 0; round < 3; ++round)
    {
        // The flag is held by shared pointer because the queued lambda may run after pumpUntil has
        // given up and this loop has moved on.
        auto delivered = std::make_shared<std::atomic<bool>>(false);
        juce::MessageManager::callAsync([delivered] { delivered->store(true); });
        pumpUntil([&] { return delivered->load(); });
    }
}

bool runOnAnotherThread(const std::function<void()>& work, std::chrono::milliseconds timeout)
{
    std::atomic<bool> done{false};
    std::thread thread(
        [&]
        {
            work();
            done.store(true);
        });
    const bool finished = pumpUntil([&] { return done.load(); }, timeout);
    // Past the time-out the loop still runs, so that a thread waiting for it can end.
    pumpUntil([&] { return done.load(); }, std::chrono::hours(1));
    thread.join();
    return finished;
}

const char* describe(Caller caller)
{
    switch (caller)
    {
    case Caller::messageThread:
        return "on the message thread";
    case Caller::lockHolder:
        return "on a thread holding the message-thread lock";
    case Caller::otherThread:
        return "on another thread";
    }
    return "";
}

void callFrom(Caller caller, const std::function<void()>& work)
{
    switch (caller)
    {
    case Caller::messageThread:
        work();
        return;
    case Caller::lockHolder:
        // The work is captured by reference; that holds because runOnAnotherThread joins before
        // returning. This thread keeps pumping while the other thread acquires the lock.
        runOnAnotherThread(
            [&]
            {
                const juce::MessageManagerLock lock;
                work();
            });
        return;
    case Caller::otherThread:
        runOnAnotherThread(work);
        return;
    }
}

} // namespace kelvane::test
