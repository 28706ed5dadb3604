#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <memory>

namespace kelvane
{

class ProcessWideLock;

// An inter-process lock that also excludes the other threads and objects of
// this process. A file lock alone does neither: the system grants it to every
// caller that holds the same open file. All objects with the same name share
// one process-wide lock. Re-entrant on the thread that holds it. Where the
// system has them, the file is locked as an open file rather than for the
// process, so another copy of this code loaded into the same process (a host
// with both the plug-in's LV2 and VST3) is excluded too.
//
// The lock file is the user's own: it lives in a folder of the temporary
// folder named after the user's id, which only that user may own and write
// (see getFile). Another user's file, folder or link in the way is refused,
// never taken for the lock: entering then fails, and the log says so once.
// The user's own folder with a wrong mode is made the user's alone again.
//
// The lock is the file at its path: one removed or replaced while held does
// not let a second holder in (see ProcessWideLock). A thread that holds one
// lock and enters another of the same folder whose file is missing waits
// until it lets go of the first, so it should enter with a time-out. A child
// forked without exec does not keep the lock: it closes the lock's
// descriptors.
class SharedInterProcessLock
{
public:
    explicit SharedInterProcessLock(const juce::String& name);
    ~SharedInterProcessLock();

    SharedInterProcessLock(const SharedInterProcessLock&) = delete;
    SharedInterProcessLock& operator=(const SharedInterProcessLock&) = delete;

    // Waits without time-out until the lock is held; false only when the
    // lock file cannot be used, and then the lock is not held.
    bool enter();
    // Waits at most about the given time; true when the lock is held then.
    bool tryEnter(std::chrono::milliseconds timeout);
    // Once for every enter or tryEnter that succeeded.
    void exit();

    enum class Entry
    {
        held,
        busy,    // held by another, or not had within the time
        unusable // the lock file cannot be used: why goes to problem
    };
    // A tryEnter that tells a busy lock from one that cannot be used.
    Entry attempt(std::chrono::milliseconds timeout, juce::String* problem = nullptr);

    const juce::String& getName() const noexcept { return name; }

    // This user's lock file of the given name, e.g.
    // /tmp/kelvane-locks-1000/kelvane-lumbrell-lock.
    static juce::File getFile(const juce::String& name);
    // The folder of this user's lock files, e.g. /tmp/kelvane-locks-1000.
    static juce::File getUserFolder();

    // Where the users' lock folders are made: "/tmp" unless a test points it
    // elsewhere. Affects the entries made after it.
    static void setTemporaryFolder(const juce::File& folder);
    static juce::File getTemporaryFolder();

    class ScopedLock
    {
    public:
        explicit ScopedLock(SharedInterProcessLock& l) : lock(l), locked(lock.enter()) {}
        ~ScopedLock()
        {
            if (locked)
                lock.exit();
        }

        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;

        // False when the lock file could not be used: the section is not
        // excluded from anyone.
        bool isLocked() const noexcept { return locked; }

    private:
        SharedInterProcessLock& lock;
        const bool locked;
    };

private:
    juce::String name;
    // The process-wide part, shared by the objects whose names come to one
    // file.
    std::shared_ptr<ProcessWideLock> shared;
};

} // namespace kelvane
