#include "Platform/SystemFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace kelvane
{

namespace
{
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

juce::String describeErrno(int error)
{
    return juce::String(std::strerror(error));
}
} // namespace

// Pauses a little before the next try; false when the deadline has passed.
bool SystemFileLock::pauseBeforeNextTry(Deadline deadline)
{
    auto pause = std::chrono::milliseconds(10);
    if (deadline)
    {
        const auto now = Clock::now();
        if (now >= *deadline)
            return false;
        pause = std::min(pause, std::chrono::ceil<std::chrono::milliseconds>(*deadline - now));
    }
    std::this_thread::sleep_for(pause);
    return true;
}

SystemFileLock::Result SystemFileLock::lockWholeFile(int handle, Deadline deadline, juce::String& problem)
{
    struct flock request
    {
    };
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET;

    for (;;)
    {
        if (::fcntl(handle, deadline ? lockCommand : waitingLockCommand, &request) == 0)
            return Result::held;

        const int error = errno;
        if (error == EINTR)
            continue;
        // A wait that the system takes for a deadlock with another process is
        // tried again: that process lets go of its own lock in time.
        if (error != EACCES && error != EAGAIN && error != EDEADLK)
        {
            problem = "cannot lock: " + describeErrno(error);
            return Result::failed;
        }
        if (!pauseBeforeNextTry(deadline))
            return Result::busy;
    }
}

void SystemFileLock::unlockWholeFile(int handle)
{
    struct flock request
    {
    };
    request.l_type = F_UNLCK;
    request.l_whence = SEEK_SET;
    while (handle >= 0 && ::fcntl(handle, lockCommand, &request) != 0 && errno == EINTR)
    {
    }
}

SystemFileLock::Result SystemFileLock::lockFolder(int handle, int operation, Deadline deadline,
                                                  juce::String& problem)
{
    for (;;)
    {
        if (::flock(handle, operation | (deadline ? LOCK_NB : 0)) == 0)
            return Result::held;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK)
        {
            problem = "cannot lock the folder: " + describeErrno(error);
            return Result::failed;
        }
        if (!pauseBeforeNextTry(deadline))
            return Result::busy;
    }
}

} // namespace kelvane
