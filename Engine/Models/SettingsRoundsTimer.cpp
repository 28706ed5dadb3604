#include "Engine/Models/SettingsRoundsTimer.h"

#include "Engine/Models/Guarded.h"
#include "Engine/Models/SettingsFileCoordinator.h"
#include "Engine/Models/ValueTreeFileSynchronizer.h"

#include <algorithm>
#include <vector>

namespace kelvane
{

using Clock = std::chrono::steady_clock;

void SettingsRoundsTimer::wake(Clock::time_point at)
{
    const std::lock_guard<std::mutex> guard(mutex);
    if (auto* timer = get())
        timer->wakeLocked(at);
}

bool SettingsRoundsTimer::keep(std::shared_ptr<SettingsFileCoordinator> coordinator)
{
    const std::lock_guard<std::mutex> guard(mutex);
    auto* timer = get();
    if (timer == nullptr)
        return false;
    // A keeping done again counts as new to a timer that is deciding whether
    // to let the coordinator go.
    timer->kept[std::move(coordinator)] = ++timer->keepings;
    return true;
}

void SettingsRoundsTimer::dropKept()
{
    std::map<std::shared_ptr<SettingsFileCoordinator>, std::uint64_t> dropped;
    {
        const std::lock_guard<std::mutex> guard(mutex);
        if (instance != nullptr)
            dropped.swap(instance->kept);
    }
    // Released outside the timer's lock, as a coordinator that goes leaves
    // the registry of coordinators.
    dropped.clear();
    if (!atRest())
        return;
    const std::lock_guard<std::mutex> guard(mutex);
    if (instance != nullptr)
    {
        instance->stopTimer();
        instance->wakeAt.reset();
    }
}

bool SettingsRoundsTimer::atRest()
{
    return SettingsFileCoordinator::all().empty();
}

SettingsRoundsTimer::~SettingsRoundsTimer()
{
    std::map<std::shared_ptr<SettingsFileCoordinator>, std::uint64_t> last;
    {
        const std::lock_guard<std::mutex> guard(mutex);
        stopTimer();
        instance = nullptr;
        last.swap(kept);
    }
    for (const auto& [coordinator, keeping] : last)
        coordinator->lastAttempt();
}

SettingsRoundsTimer* SettingsRoundsTimer::get()
{
    if (instance == nullptr && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        instance = new SettingsRoundsTimer();
    return instance;
}

void SettingsRoundsTimer::wakeLocked(Clock::time_point at)
{
    if (wakeAt && *wakeAt <= at)
        return;
    wakeAt = at;
    const auto delay = std::chrono::ceil<std::chrono::milliseconds>(at - Clock::now()).count();
    startTimer(static_cast<int>(std::max<decltype(delay)>(1, delay)));
}

void SettingsRoundsTimer::timerCallback()
{
    // Whatever was due is tried again later.
    if (!guarded("a retry", [this] { retryDue(); }))
        guarded("setting the retry timer again",
                [this] { startTimer(static_cast<int>(ValueTreeFileSynchronizer::retryInterval.count())); });
}

void SettingsRoundsTimer::retryDue()
{
    {
        const std::lock_guard<std::mutex> guard(mutex);
        stopTimer();
        wakeAt.reset();
    }
    const auto live = SettingsFileCoordinator::all();
    const auto now = Clock::now();
    for (const auto& coordinator : live)
        coordinator->retryIfDue(now);
    for (const auto& coordinator : live)
        if (const auto next = coordinator->nextRetry())
            wake(*next);
    letGoOfThoseDone();
}

void SettingsRoundsTimer::letGoOfThoseDone()
{
    // Those kept that have instances again or owe nothing are let go. Asked
    // outside the timer's lock, whose holder never waits for a coordinator;
    // released outside it too, as a coordinator that goes leaves the
    // registry of coordinators.
    std::map<std::shared_ptr<SettingsFileCoordinator>, std::uint64_t> asked;
    {
        const std::lock_guard<std::mutex> guard(mutex);
        asked = kept;
    }
    for (auto it = asked.begin(); it != asked.end();)
        it = it->first->hasMembers() || !it->first->owesAnything() ? std::next(it) : asked.erase(it);
    const std::lock_guard<std::mutex> guard(mutex);
    for (const auto& [coordinator, keeping] : asked)
        if (const auto it = kept.find(coordinator); it != kept.end() && it->second == keeping)
            kept.erase(it);
}

} // namespace kelvane
