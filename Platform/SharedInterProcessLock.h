#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <memory>

namespace kelvane
{

// An inter-process lock that also excludes the other threads and objects of
// this process. A file lock alone does neither: the system grants it to every
// caller of the process that holds it, and closing any handle of the lock
// file releases it for all of them. All objects with the same name share one
// process-wide lock. Re-entrant on the thread that holds it.
class SharedInterProcessLock
{
public:
    explicit SharedInterProcessLock(const juce::String& name);
    ~SharedInterProcessLock();

    SharedInterProcessLock(const SharedInterProcessLock&) = delete;
    SharedInterProcessLock& operator=(const SharedInterProcessLock&) = delete;

    // Waits without time-out until the lock is held.
    void enter();
    // Waits at most about the given time; true when the lock is held then.
    bool tryEnter(std::chrono::milliseconds timeout);
    void exit();

    const juce::String& getName() const noexcept { return name; }

    class ScopedLock
    {
    public:
        explicit ScopedLock(SharedInterProcessLock& l) : lock(l) { lock.enter(); }
        ~ScopedLock() { lock.exit(); }

        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;

    private:
        SharedInterProcessLock& lock;
    };

    // The process-wide part, one per name.
    struct Shared;

private:
    juce::String name;
    std::shared_ptr<Shared> shared;
};

} // namespace kelvane
