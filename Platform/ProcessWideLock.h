#pragma once

#include "Platform/LockDescriptor.h"
#include "Platform/SharedInterProcessLock.h"
#include "Platform/SystemFileLock.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kelvane
{

// The process-wide part of a SharedInterProcessLock, one per lock file: which
// thread holds the lock and how often, and the lock file while it is held. A
// timed standard mutex would do for the threads, but the thread sanitizer
// cannot follow one; a condition variable it can.
//
// The lock held is the one at the lock file's path. A hold on a file alone
// would not do: a file removed while held (a cleaner of the temporary folder,
// the user's rm) would be made anew by the next taker, who would lock that one
// and be in beside the holder. So a holder (and a waiter) also keeps a shared
// flock of the user's folder, and the lock file is made, or a file found in
// its place taken on (see LockFileIdentity), only under the folder's exclusive
// flock, which nobody gets while anyone holds or waits for a lock in the
// folder; and a lock taken is kept only when the file at the path is still
// the one locked, else it is let go and taken again.
class ProcessWideLock
{
public:
    using Entry = SharedInterProcessLock::Entry;
    using Deadline = SystemFileLock::Deadline;

    // The lock's name, for the log, and its file's name in the user's folder.
    ProcessWideLock(const juce::String& lockName, const juce::String& lockFileName);
    ~ProcessWideLock();

    ProcessWideLock(const ProcessWideLock&) = delete;
    ProcessWideLock& operator=(const ProcessWideLock&) = delete;

    // Without a deadline, waits until the lock is held or cannot be used.
    Entry enter(Deadline deadline, juce::String* why);
    void exit();

private:
    enum class ThreadEntry
    {
        first,
        again,
        timedOut
    };

    // What a step of taking the lock file came to.
    enum class Step
    {
        goOn,
        again, // the file at the path changed meanwhile: take it anew
        stop   // with the attempt's entry
    };
    struct Attempt;

    Entry take(Deadline deadline, juce::String& problem);
    Step openFile(Attempt& attempt);
    Step makeOrTakeOn(Attempt& attempt);
    Step lockAndCheck(Attempt& attempt);
    Step lockFolder(Attempt& attempt, int operation);
    bool isUsable(Attempt& attempt);
    void release();

    // Waits until no other thread holds the lock, without end when there is
    // no deadline.
    ThreadEntry enterThreads(Deadline deadline);
    void exitThreads();

    const juce::String name;
    const juce::String fileName;
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;
    int depth = 0;
    LockDescriptor fileHandle;
    LockDescriptor folderHold;
    std::atomic<bool> told{false};
};

} // namespace kelvane
