/*
 * Takes a lock shared by threads and processes, in two layers: a mutex and condition variable
 * count one thread's nested entries, and only a thread's first entry goes on to the lock file.
 * take() makes attempts until one stops. Each attempt takes a shared flock of the user's folder
 * and opens the file. A missing file, or one that does not carry the identity, is made or taken on
 * under the exclusive flock. The file is then locked, and the lock is kept only if the file is
 * still the one at the path. A held attempt hands its file and folder descriptors to the members,
 * which release() lets go of at the last exit or in the destructor.
 */
#include "Platform/ProcessWideLock.h"

#include "Platform/LockFileIdentity.h"
#include "Platform/LockFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace kelvane
{

namespace
{
// The C library's message for an errno value, as a JUCE string.
juce::String describeErrno(int error)
{
    return juce::String(std::strerror(error));
}
} // namespace

// One try at the lock file, from opening the folder to the file locked.
struct ProcessWideLock::Attempt
{
    Attempt(const juce::String& inFolder, const juce::String& name, Deadline until, juce::String& why)
        : folderPath(inFolder), fileName(name), filePath(inFolder + "/" + name), deadline(until), problem(why)
    {
    }

    const juce::String folderPath;
    const juce::String fileName;
    const juce::String filePath;
    const Deadline deadline;
    // The caller's string: what any step writes here reaches enter(), its log line and its caller.
    juce::String& problem;

    LockFolder::Opened opened;
    int folder = -1;
    LockDescriptor file;
    // The file as it was opened.
    struct stat locked
    {
    };
    // Taken as it is, under the folder's exclusive flock.
    bool exclusive = false;
    // Stays unusable unless a step stops with another result.
    Entry entry = Entry::unusable;

    Step stop(Entry result)
    {
        entry = result;
        return Step::stop;
    }
};

ProcessWideLock::ProcessWideLock(const juce::String& lockName, const juce::String& lockFileName)
    : name(lockName), fileName(lockFileName)
{
    LockDescriptor::closeAllInForkedChildren();
}

ProcessWideLock::~ProcessWideLock()
{
    release();
}

ProcessWideLock::Entry ProcessWideLock::enter(Deadline deadline, juce::String* why)
{
    switch (enterThreads(deadline))
    {
    case ThreadEntry::timedOut:
        return Entry::busy;
    case ThreadEntry::again:
        return Entry::held;
    case ThreadEntry::first:
        break;
    }

    // Only the thread that holds the in-process part gets here, so the
    // descriptors are its alone.
    juce::String problem;
    const auto entry = take(deadline, problem);
    // Held again: a later failure may be logged once more.
    if (entry == Entry::held)
    {
        told = false;
        return entry;
    }
    if (entry == Entry::unusable)
    {
        // Logged once until the lock is next held; each caller that asks still gets the reason.
        if (!told.exchange(true))
            juce::Logger::writeToLog("The lock \"" + name +
                                     "\" cannot be used, so it is not entered: " + problem);
        if (why != nullptr)
            *why = problem;
    }
    // Busy or unusable: the thread part taken above is given back, so depth returns to zero.
    exitThreads();
    return entry;
}

void ProcessWideLock::exit()
{
    {
        const std::lock_guard<std::mutex> guard(mutex);
        jassert(depth > 0 && owner == std::this_thread::get_id());
        // In a release build a misplaced exit does nothing.
        if (depth == 0 || owner != std::this_thread::get_id())
            return;
        // Only the outermost exit lets go of the file and the folder's flock; nested exits only
        // count down.
        if (depth == 1)
            release();
    }
    exitThreads();
}

ProcessWideLock::Entry ProcessWideLock::take(Deadline deadline, juce::String& problem)
{
    const auto folderPath = SharedInterProcessLock::getUserFolder().getFullPathName();
    for (;;)
    {
        // A fresh attempt each time round: nothing of one that came to Step::again is carried into
        // the next.
        Attempt attempt(folderPath, fileName, deadline, problem);
        attempt.opened = LockFolder::open(folderPath);
        if (!attempt.opened.handle)
        {
            problem = attempt.opened.problem;
            return Entry::unusable;
        }
        attempt.folder = attempt.opened.handle.get();

        auto step = lockFolder(attempt, LOCK_SH);
        if (step == Step::goOn)
            step = openFile(attempt);
        if (step == Step::goOn &&
            (!attempt.file || !LockFileIdentity::isCarriedBy(attempt.file.get(), attempt.locked)))
            step = makeOrTakeOn(attempt);
        if (step == Step::goOn)
            step = lockAndCheck(attempt);
        if (step == Step::stop)
            return attempt.entry;
    }
}

// The folder's flock within the deadline.
ProcessWideLock::Step ProcessWideLock::lockFolder(Attempt& attempt, int operation)
{
    switch (SystemFileLock::lockFolder(attempt.folder, operation, attempt.deadline, attempt.problem))
    {
    case SystemFileLock::Result::held:
        return Step::goOn;
    case SystemFileLock::Result::busy:
        return attempt.stop(Entry::busy);
    case SystemFileLock::Result::failed:
        break;
    }
    // Only a failure gets the folder's path in front; busy keeps the problem as the flock left it.
    attempt.problem = attempt.folderPath + ": " + attempt.problem;
    return attempt.stop(Entry::unusable);
}

bool ProcessWideLock::isUsable(Attempt& attempt)
{
    // The stat kept here is what isCarriedBy, writeTo and sameFile later compare against.
    if (::fstat(attempt.file.get(), &attempt.locked) == 0 && S_ISREG(attempt.locked.st_mode) &&
        attempt.locked.st_uid == ::geteuid())
        return true;
    attempt.problem = attempt.filePath + " is not a file of this user";
    return false;
}

// The lock file that is there, if any; another user's, or anything but a
// file, is not used.
ProcessWideLock::Step ProcessWideLock::openFile(Attempt& attempt)
{
    // With O_NOFOLLOW a symbolic link at the path fails to open, with an error other than ENOENT,
    // so the lock is unusable.
    attempt.file = LockDescriptor(
        ::openat(attempt.folder, attempt.fileName.toRawUTF8(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // ENOENT is no error: with no file, take() goes on to make it.
    if (!attempt.file && errno != ENOENT)
    {
        attempt.problem = "cannot open " + attempt.filePath + ": " + describeErrno(errno);
        return attempt.stop(Entry::unusable);
    }
    if (attempt.file && !isUsable(attempt))
        return attempt.stop(Entry::unusable);
    return Step::goOn;
}

// Made, or taken on, under the exclusive flock only.
ProcessWideLock::Step ProcessWideLock::makeOrTakeOn(Attempt& attempt)
{
    // The file is closed and the shared flock let go before the exclusive one is sought, so this
    // attempt holds nothing while it waits.
    attempt.file.close();
    ::flock(attempt.folder, LOCK_UN);
    if (const auto step = lockFolder(attempt, LOCK_EX); step != Step::goOn)
        return step;
    // O_CREAT also opens a file another taker made meanwhile; a new one is readable and writable
    // by this user only.
    attempt.file =
        LockDescriptor(::openat(attempt.folder, attempt.fileName.toRawUTF8(),
                                O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!attempt.file)
    {
        attempt.problem = "cannot make " + attempt.filePath + ": " + describeErrno(errno);
        return attempt.stop(Entry::unusable);
    }
    if (!isUsable(attempt))
        return attempt.stop(Entry::unusable);
    // Carried already, or written now: the attempt starts over under the shared flock, so the file
    // is then locked like any found one.
    if (LockFileIdentity::isCarriedBy(attempt.file.get(), attempt.locked) ||
        LockFileIdentity::writeTo(attempt.file.get(), attempt.locked))
        return Step::again;
    // Nothing can be written there (a full disk): the file is taken as it
    // is, now, while nobody else can be in.
    attempt.exclusive = true;
    return Step::goOn;
}

// Locks the file, and keeps the lock when the file is still the one at the
// path.
ProcessWideLock::Step ProcessWideLock::lockAndCheck(Attempt& attempt)
{
    switch (SystemFileLock::lockWholeFile(attempt.file.get(), attempt.deadline, attempt.problem))
    {
    case SystemFileLock::Result::held:
        break;
    case SystemFileLock::Result::busy:
        return attempt.stop(Entry::busy);
    case SystemFileLock::Result::failed:
        attempt.problem = attempt.filePath + ": " + attempt.problem;
        return attempt.stop(Entry::unusable);
    }

    struct stat atPath
    {
    };
    // AT_SYMLINK_NOFOLLOW: a link put at the path is compared as itself, never as the file it
    // points to.
    if (::fstatat(attempt.folder, attempt.fileName.toRawUTF8(), &atPath, AT_SYMLINK_NOFOLLOW) == 0 &&
        LockFileIdentity::sameFile(atPath, attempt.locked))
    {
        // Taken under the exclusive flock: it goes back to shared before the lock is kept, so
        // others can wait for the file again.
        if (attempt.exclusive)
            ::flock(attempt.folder, LOCK_SH);
        fileHandle = std::move(attempt.file);
        folderHold = std::move(attempt.opened.handle);
        return attempt.stop(Entry::held);
    }
    // Removed or replaced while it was waited for: not the lock.
    SystemFileLock::unlockWholeFile(attempt.file.get());
    // take() starts a new attempt from the folder.
    return Step::again;
}

void ProcessWideLock::release()
{
    SystemFileLock::unlockWholeFile(fileHandle.get());
    fileHandle.close();
    if (folderHold)
        ::flock(folderHold.get(), LOCK_UN);
    folderHold.close();
}

ProcessWideLock::ThreadEntry ProcessWideLock::enterThreads(Deadline deadline)
{
    std::unique_lock<std::mutex> hold(mutex);
    const auto me = std::this_thread::get_id();
    // Re-entry by the holding thread only counts; it never touches the file.
    if (depth > 0 && owner == me)
    {
        ++depth;
        return ThreadEntry::again;
    }
    while (depth > 0)
    {
        if (!deadline)
        {
            released.wait(hold);
            continue;
        }
        const auto now = SystemFileLock::Clock::now();
        if (now >= *deadline)
            return ThreadEntry::timedOut;
        // The wait is on the system clock, so the time left on the deadline's clock is carried
        // over: with 200 ms left it waits until system time plus 200 ms, then the loop checks
        // again, also after a spurious wake.
        released.wait_until(hold, std::chrono::system_clock::now() + (*deadline - now));
    }
    owner = me;
    depth = 1;
    return ThreadEntry::first;
}

void ProcessWideLock::exitThreads()
{
    {
        const std::lock_guard<std::mutex> guard(mutex);
        // Nested exits only count down; the owner is cleared at the last.
        if (--depth > 0)
            return;
        owner = {};
    }
    // Notified after the mutex is let go; one waiter is enough, since only one thread can enter.
    released.notify_one();
}

} // namespace kelvane
