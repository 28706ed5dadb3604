#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

namespace
{

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct CallbackTimer : juce::Timer
{
    void timerCallback() override { onTick(); }
    std::function<void()> onTick;
};

// While no timer runs, the framework's timer thread sleeps until a timer is started. The time
// it slept belongs to no timer: one started after a long while with none runs its full period
// before its first call, not at once.
TEST(TimerThreadTest, ATimerStartedAfterAWhileWithoutTimersWaitsItsWholePeriod)
{
    // The thread is there, has counted a timer down, and then has none.
    {
        CallbackTimer first;
        bool ticked = false;
        first.onTick = [&] { ticked = true; };
        first.startTimer(10);
        ASSERT_TRUE(kelvane::test::pumpUntil([&] { return ticked; }));
        first.stopTimer();
    }
    kelvane::test::pumpFor(1500ms);

    CallbackTimer timer;
    std::optional<Clock::time_point> firstCall;
    timer.onTick = [&]
    {
        if (!firstCall)
            firstCall = Clock::now();
    };
    const auto started = Clock::now();
    timer.startTimer(1000);
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return firstCall.has_value(); }, 10s));
    timer.stopTimer();

    // The period, less what the thread's rounding may take off it.
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(*firstCall - started);
    EXPECT_GE(waited.count(), 900) << "the first call came after " << waited.count() << " ms";
}

} // namespace
