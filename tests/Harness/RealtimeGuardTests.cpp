/*
 * Tests two test-support helpers. RealtimeGuard counts allocations and lock attempts made after it
 * is constructed. pumpUntil runs queued messages on the test thread until a condition holds or its
 * timeout passes.
 */
#include "support/MessageLoop.h"
#include "support/RealtimeGuard.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>

namespace
{

using kelvane::test::RealtimeGuard;

TEST(RealtimeGuardTest, CountsAllocationsAndLocksOnItsThreadOnly)
{
    std::mutex mutex;
    RealtimeGuard guard;
    EXPECT_EQ(guard.allocations(), 0);
    EXPECT_EQ(guard.lockAttempts(), 0);

    // p stays alive to the end of the test. Only the count of allocations is checked, not their
    // release.
    auto p = std::make_unique<int>(3);
    { std::lock_guard<std::mutex> lock(mutex); }
    juce::CriticalSection section;
    { const juce::ScopedLock lock(section); }

    std::thread other([] { auto q = std::make_unique<int>(4); });
    other.join();

    // Only a lower bound is checked, so extra allocations do not fail the test.
    EXPECT_GE(guard.allocations(), 1);
    // Exactly two lock attempts: the std::mutex and the CriticalSection, both locked on this
    // thread. Nothing the other thread does adds to the count.
    EXPECT_EQ(guard.lockAttempts(), 2);
}

TEST(MessageLoopTest, DeliversAsynchronousCallsAndTimesOut)
{
    bool delivered = false;
    juce::MessageManager::callAsync([&] { delivered = true; });
    EXPECT_TRUE(kelvane::test::pumpUntil([&] { return delivered; }));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(kelvane::test::pumpUntil([] { return false; }, std::chrono::milliseconds(50)));
    // A false result must come only after the full 50 ms have passed.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

TEST(MessageLoopTest, TimersRunOnTheTestThread)
{
    struct Ticker : juce::Timer
    {
        void timerCallback() override
        {
            ranOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            ++ticks;
        }
        int ticks = 0;
        bool ranOnMessageThread = false;
    } ticker;

    // Fires every 5 ms; two ticks must arrive while pumpUntil runs messages.
    ticker.startTimer(5);
    EXPECT_TRUE(kelvane::test::pumpUntil([&] { return ticker.ticks >= 2; }));
    // The timer is stopped before ticker leaves scope.
    ticker.stopTimer();
    EXPECT_TRUE(ticker.ranOnMessageThread);
}

} // namespace
