#include "Platform/OpenerWatch.h"

#if JUCE_LINUX
#include <algorithm>
#include <vector>

namespace kelvane
{

namespace
{

// How often a shell without a descriptor is looked at.
constexpr std::chrono::milliseconds pollInterval{50};

// Tells a shell's end; called from the event loop, so nothing may escape it.
void tellEnded(const OpenerWatch::WhenEnded& whenEnded, int status, bool watchTimeUp) noexcept
{
    try
    {
        if (whenEnded)
            whenEnded(status, watchTimeUp);
    }
    catch (...)
    {
        // The next program could not be started, or the note not shown: the click ends here.
    }
}

} // namespace

void OpenerWatch::watch(OpenerShell shell, Clock::time_point deadline, WhenEnded whenEnded)
{
    if (current == nullptr)
        current = new OpenerWatch;
    current->add(shell, deadline, std::move(whenEnded));
}

OpenerWatch::~OpenerWatch()
{
    stopTimer();
    for (auto& [serial, watched] : shells)
    {
        if (watched.registered)
            juce::LinuxEventLoop::unregisterFdCallback(watched.shell.getDescriptor());
        watched.shell.endAndWait();
        watched.shell.close();
    }
    watching -= static_cast<int>(shells.size());
    current = nullptr;
}

void OpenerWatch::add(OpenerShell shell, Clock::time_point deadline, WhenEnded whenEnded)
{
    // A number of its own, not its id: an id that someone else took the end
    // of may come back as the id of the next shell.
    const auto serial = ++shellsStarted;
    auto& added = shells.emplace(serial, Watched{shell, deadline, std::move(whenEnded)}).first->second;
    ++watching;
    if (shell.getDescriptor() >= 0)
    {
        juce::LinuxEventLoop::registerFdCallback(shell.getDescriptor(),
                                                 [serial](int)
                                                 {
                                                     if (current != nullptr)
                                                         current->ended(serial, true);
                                                 });
        added.registered = true;
    }
    schedule();
}

void OpenerWatch::ended(std::uint64_t serial, bool readable)
{
    const auto found = shells.find(serial);
    if (found == shells.end())
        return;
    auto& watched = found->second;
    const auto status = watched.shell.end();
    if (status == OpenerShell::stillRunning)
    {
        // A descriptor that reads as ended for a process that runs is looked
        // at now and then instead, never again at every turn of the loop.
        if (readable && watched.registered)
        {
            juce::LinuxEventLoop::unregisterFdCallback(watched.shell.getDescriptor());
            watched.registered = false;
            schedule();
        }
        return;
    }
    auto whenEnded = std::move(watched.whenEnded);
    const auto watchTimeUp = watched.watchTimeUp || Clock::now() >= watched.deadline;
    if (watched.registered)
        juce::LinuxEventLoop::unregisterFdCallback(watched.shell.getDescriptor());
    watched.shell.close();
    shells.erase(found);
    --watching;
    tellEnded(whenEnded, status, watchTimeUp);
    schedule();
}

void OpenerWatch::timerCallback()
{
    const auto now = Clock::now();
    std::vector<std::uint64_t> lookAt;
    for (auto& [serial, watched] : shells)
    {
        if (!watched.watchTimeUp && now >= watched.deadline)
        {
            // The program has taken the address: it runs on without its shell.
            watched.watchTimeUp = true;
            watched.shell.endNow();
        }
        if (!watched.registered)
            lookAt.push_back(serial);
    }
    for (const auto serial : lookAt)
        ended(serial, false);
    schedule();
}

// The timer for the next watch time that ends, or the next look at a shell without a descriptor.
void OpenerWatch::schedule()
{
    auto next = Clock::duration::max();
    const auto now = Clock::now();
    for (const auto& [serial, watched] : shells)
    {
        if (!watched.registered)
            next = std::min<Clock::duration>(next, pollInterval);
        if (!watched.watchTimeUp)
            next = std::min<Clock::duration>(next, watched.deadline - now);
    }
    if (next == Clock::duration::max())
        stopTimer();
    else
        startTimer(std::max(1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next).count())));
}

} // namespace kelvane

#endif
