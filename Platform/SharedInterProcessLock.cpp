#include "Platform/SharedInterProcessLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace kelvane
{

namespace
{
using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

std::mutex folderMutex;
juce::File& temporaryFolder()
{
    static juce::File folder("/tmp");
    return folder;
}

juce::File userFolder()
{
    const std::lock_guard<std::mutex> guard(folderMutex);
    return temporaryFolder().getChildFile("kelvane-locks-" +
                                          juce::String(static_cast<juce::int64>(::geteuid())));
}

// The name as one entry of the folder.
juce::String fileNameFor(const juce::String& name)
{
    const auto fileName = name.replaceCharacter('/', '_');
    return fileName.isEmpty() || fileName == "." || fileName == ".." ? "_" + fileName : fileName;
}

juce::String describeErrno(int error)
{
    return juce::String(std::strerror(error));
}

// This user's lock file, opened for locking, or why it cannot be. The folder
// is opened without following a link and checked before the file is made in
// it, so another user can neither plant the file nor point it elsewhere.
struct OpenedFile
{
    int handle = -1;
    juce::String problem;
};

OpenedFile openLockFile(const juce::String& name)
{
    const auto folder = userFolder();
    const auto folderPath = folder.getFullPathName();
    if (::mkdir(folderPath.toRawUTF8(), 0700) != 0 && errno != EEXIST)
        return {-1, "cannot make the folder " + folderPath + ": " + describeErrno(errno)};

    const int directory = ::open(folderPath.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directory < 0)
        return {-1, folderPath + " is not a folder: " + describeErrno(errno)};

    struct stat info
    {
    };
    if (::fstat(directory, &info) != 0 || info.st_uid != ::geteuid() ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    {
        ::close(directory);
        return {-1, folderPath + " belongs to another user or others may write to it"};
    }
    // A narrow umask must not leave the folder unusable to its owner.
    if ((info.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(directory, S_IRWXU);

    const auto fileName = fileNameFor(name);
    const int handle =
        ::openat(directory, fileName.toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    const int openError = errno;
    ::close(directory);
    const auto filePath = folder.getChildFile(fileName).getFullPathName();
    if (handle < 0)
        return {-1, "cannot open " + filePath + ": " + describeErrno(openError)};

    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
    {
        ::close(handle);
        return {-1, filePath + " is not a file of this user"};
    }
    return {handle, {}};
}

// Locks of the open file, not of the process, where the system has them: a
// host may load two copies of the plug-in (its LV2 and its VST3), each with
// its own in-process part, and a process's lock would let both in at once and
// be released for both by either one's close.
#if defined(F_OFD_SETLK)
constexpr int lockCommand = F_OFD_SETLK;
constexpr int waitingLockCommand = F_OFD_SETLKW;
#else
constexpr int lockCommand = F_SETLK;
constexpr int waitingLockCommand = F_SETLKW;
#endif

enum class FileLockResult
{
    held,
    busy,
    failed
};

// The system's record lock on the whole file: waited for in the kernel
// without a deadline, else tried every few milliseconds until it passes.
FileLockResult lockWholeFile(int handle, Deadline deadline, juce::String& problem)
{
    struct flock request
    {
    };
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET;

    for (;;)
    {
        if (::fcntl(handle, deadline ? lockCommand : waitingLockCommand, &request) == 0)
            return FileLockResult::held;

        const int error = errno;
        if (error == EINTR)
            continue;
        // A wait that the system takes for a deadlock with another process is
        // tried again: that process lets go of its own lock in time.
        if (error != EACCES && error != EAGAIN && error != EDEADLK)
        {
            problem = "cannot lock: " + describeErrno(error);
            return FileLockResult::failed;
        }

        auto pause = std::chrono::milliseconds(10);
        if (deadline)
        {
            const auto now = Clock::now();
            if (now >= *deadline)
                return FileLockResult::busy;
            pause = std::min(pause, std::chrono::ceil<std::chrono::milliseconds>(*deadline - now));
        }
        std::this_thread::sleep_for(pause);
    }
}

void unlockAndClose(int handle)
{
    struct flock request
    {
    };
    request.l_type = F_UNLCK;
    request.l_whence = SEEK_SET;
    while (::fcntl(handle, lockCommand, &request) != 0 && errno == EINTR)
    {
    }
    ::close(handle);
}
} // namespace

// The process-wide part: which thread holds the lock and how often, and the
// lock file while it is held. A timed standard mutex would do for the
// threads, but the thread sanitizer cannot follow one; a condition variable
// it can.
struct SharedInterProcessLock::Shared
{
    explicit Shared(const juce::String& lockName) : name(lockName) {}

    ~Shared()
    {
        if (handle >= 0)
            unlockAndClose(handle);
    }

    bool enter(Deadline deadline)
    {
        switch (enterThreads(deadline))
        {
        case ThreadEntry::timedOut:
            return false;
        case ThreadEntry::again:
            return true;
        case ThreadEntry::first:
            break;
        }

        // Only the thread that holds the in-process part gets here, so the
        // handle is its alone.
        auto opened = openLockFile(name);
        if (opened.handle >= 0)
        {
            switch (lockWholeFile(opened.handle, deadline, opened.problem))
            {
            case FileLockResult::held:
                handle = opened.handle;
                return true;
            case FileLockResult::busy:
                ::close(opened.handle);
                exitThreads();
                return false;
            case FileLockResult::failed:
                ::close(opened.handle);
                break;
            }
        }

        if (!told.exchange(true))
            juce::Logger::writeToLog("The lock \"" + name +
                                     "\" cannot be used, so it is not entered: " + opened.problem);
        exitThreads();
        return false;
    }

    void exit()
    {
        {
            const std::lock_guard<std::mutex> guard(mutex);
            jassert(depth > 0 && owner == std::this_thread::get_id());
            if (depth == 0 || owner != std::this_thread::get_id())
                return;
            if (depth == 1)
            {
                unlockAndClose(handle);
                handle = -1;
            }
        }
        exitThreads();
    }

private:
    enum class ThreadEntry
    {
        first,
        again,
        timedOut
    };

    // Waits until no other thread holds the lock, without end when there is
    // no deadline.
    ThreadEntry enterThreads(Deadline deadline)
    {
        std::unique_lock<std::mutex> hold(mutex);
        const auto me = std::this_thread::get_id();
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
            const auto now = Clock::now();
            if (now >= *deadline)
                return ThreadEntry::timedOut;
            released.wait_until(hold, std::chrono::system_clock::now() + (*deadline - now));
        }
        owner = me;
        depth = 1;
        return ThreadEntry::first;
    }

    void exitThreads()
    {
        {
            const std::lock_guard<std::mutex> guard(mutex);
            if (--depth > 0)
                return;
            owner = {};
        }
        released.notify_one();
    }

    const juce::String name;
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;
    int depth = 0;
    int handle = -1;
    std::atomic<bool> told{false};
};

namespace
{
std::mutex registryMutex;
std::map<juce::String, std::weak_ptr<SharedInterProcessLock::Shared>>& registry()
{
    static std::map<juce::String, std::weak_ptr<SharedInterProcessLock::Shared>> locks;
    return locks;
}
} // namespace

SharedInterProcessLock::SharedInterProcessLock(const juce::String& lockName) : name(lockName)
{
    // Names that come to one file share one part: closing any handle of a
    // file releases the process's lock on it.
    const std::lock_guard<std::mutex> guard(registryMutex);
    auto& slot = registry()[fileNameFor(name)];
    shared = slot.lock();
    if (shared == nullptr)
    {
        shared = std::make_shared<Shared>(name);
        slot = shared;
    }
}

SharedInterProcessLock::~SharedInterProcessLock()
{
    const std::lock_guard<std::mutex> guard(registryMutex);
    shared.reset();
    const auto it = registry().find(fileNameFor(name));
    if (it != registry().end() && it->second.expired())
        registry().erase(it);
}

bool SharedInterProcessLock::enter()
{
    return shared->enter(std::nullopt);
}

bool SharedInterProcessLock::tryEnter(std::chrono::milliseconds timeout)
{
    return shared->enter(Clock::now() + timeout);
}

void SharedInterProcessLock::exit()
{
    shared->exit();
}

juce::File SharedInterProcessLock::getFile(const juce::String& name)
{
    return userFolder().getChildFile(fileNameFor(name));
}

void SharedInterProcessLock::setTemporaryFolder(const juce::File& folder)
{
    const std::lock_guard<std::mutex> guard(folderMutex);
    temporaryFolder() = folder;
}

} // namespace kelvane
