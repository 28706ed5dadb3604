#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace kelvane
{

class SettingsFileCoordinator;

// The process-wide timer of the settings coordinators' retries, and the
// keeper of coordinators whose instances have all gone while something is
// still owed. It lives on the message thread until the framework shuts down,
// so no timer is left running and nothing owed is left unattempted then.
class SettingsRoundsTimer final : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    // Wakes the timer by then, from any thread. Nothing when there is no
    // message thread to run on.
    static void wake(std::chrono::steady_clock::time_point at);

    // Keeps the coordinator until it owes nothing or has instances again.
    // False when there is no message thread: nobody would try again.
    static bool keep(std::shared_ptr<SettingsFileCoordinator> coordinator);

    // Tests: lets go of the coordinators kept for what gone instances still
    // owe, with no further attempt, and once no coordinator is in use stops
    // the timer; so nothing one test left owing is tried during the next.
    // On the message thread.
    static void dropKept();
    // Tests: whether no coordinator is in use in this process.
    static bool atRest();

    ~SettingsRoundsTimer() override;

private:
    SettingsRoundsTimer() = default;

    // The one timer, made when there is a message thread; the mutex is held.
    static SettingsRoundsTimer* get();

    void wakeLocked(std::chrono::steady_clock::time_point at);
    void timerCallback() override;
    void retryDue();
    void letGoOfThoseDone();

    static inline std::mutex mutex;
    static inline SettingsRoundsTimer* instance = nullptr;
    std::optional<std::chrono::steady_clock::time_point> wakeAt;
    // Each kept coordinator with the count of keepings when it was kept last.
    std::map<std::shared_ptr<SettingsFileCoordinator>, std::uint64_t> kept;
    std::uint64_t keepings = 0;
};

} // namespace kelvane
