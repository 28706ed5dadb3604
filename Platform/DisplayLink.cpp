/*
 * Drives a per-refresh callback from a plain thread. The rate comes from the primary display when
 * asked on the message thread. Each ThreadDisplayLink owns at most one Worker, whose thread sleeps
 * until each period is due and then calls the registered handler. stop() destroys the Worker,
 * whose destructor joins the thread, so no handler call runs once it returns.
 */
#include "Platform/DisplayLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kelvane
{

namespace
{
constexpr double fallbackRefreshRate = 60.0;

double secondsNow()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}
} // namespace

double DisplayLink::activeDisplayRefreshRate()
{
    // Desktop and display queries belong to the message thread; any other caller gets 60 Hz
    // without touching them.
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return fallbackRefreshRate;
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr || !display->verticalFrequencyHz.has_value())
        return fallbackRefreshRate;
    const auto hz = *display->verticalFrequencyHz;
    // Guards against a display that reports nonsense.
    return hz >= 1.0 && hz <= 1000.0 ? hz : fallbackRefreshRate;
}

std::unique_ptr<DisplayLink> DisplayLink::createWithActiveDisplays()
{
    return std::make_unique<ThreadDisplayLink>(activeDisplayRefreshRate());
}

// One thread that sleeps until each refresh is due and then calls the handler.
class ThreadDisplayLink::Worker
{
public:
    // The period is the rate's reciprocal in steady_clock units: 60 Hz gives about 16.67 ms.
    Worker(ThreadDisplayLink& owner, double refreshRateHz)
        : link(owner), period(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(1.0 / refreshRateHz))),
          thread([this] { run(); })
    {
    }

    ~Worker()
    {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

private:
    void run()
    {
        juce::Thread::setCurrentThreadName("Display link");
        auto due = std::chrono::steady_clock::now() + period;
        std::unique_lock lock(mutex);
        // wait_until returns true only once stopping is set; a timeout at due returns false and
        // runs one tick.
        while (!wake.wait_until(lock, due, [this] { return stopping; }))
        {
            const auto tickTime = secondsNow();
            // The mutex is released during the handler so the destructor can set stopping at once;
            // it still waits in join for the call to end.
            lock.unlock();
            link.outputHandler(link, tickTime, tickTime + std::chrono::duration<double>(period).count(),
                               link.outputContext);
            lock.lock();
            // A late tick is not caught up with a burst: the next one follows a period later.
            due += period;
            // At 60 Hz, a handler that took 50 ms leaves due in the past, so the next tick comes
            // 16.67 ms after now instead of three ticks back to back.
            if (const auto late = std::chrono::steady_clock::now(); due < late)
                due = late + period;
        }
    }

    ThreadDisplayLink& link;
    const std::chrono::steady_clock::duration period;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread; // last: starts once everything above is ready
};

// A rate of zero or below falls back to 60 Hz, keeping the Worker's period finite and positive.
ThreadDisplayLink::ThreadDisplayLink(double refreshRateHz)
    : rate(refreshRateHz > 0.0 ? refreshRateHz : fallbackRefreshRate)
{
}

ThreadDisplayLink::~ThreadDisplayLink()
{
    stop();
}

void ThreadDisplayLink::setOutputCallback(OutputHandler handler, void* context)
{
    // Changing the handler under a running thread would race with its calls.
    const bool wasRunning = isRunning();
    stop();
    outputHandler = handler;
    outputContext = context;
    if (wasRunning)
        start();
}

void ThreadDisplayLink::start()
{
    // A second start keeps the running worker; with no handler nothing starts and isRunning stays
    // false.
    if (worker == nullptr && outputHandler != nullptr)
        worker = std::make_unique<Worker>(*this, rate);
}

void ThreadDisplayLink::stop()
{
    worker.reset();
}

bool ThreadDisplayLink::isRunning() const
{
    return worker != nullptr;
}

} // namespace kelvane
