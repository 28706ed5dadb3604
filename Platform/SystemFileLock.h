#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <optional>

namespace kelvane
{

// The system's two locks that the inter-process lock is made of: the record
// lock on the whole lock file, and the folder's flock. Each waits in the
// kernel without a deadline, else is tried every few milliseconds until the
// deadline passes.
class SystemFileLock
{
public:
    using Clock = std::chrono::steady_clock;
    using Deadline = std::optional<Clock::time_point>;

    enum class Result
    {
        held,
        busy,  // held by another until the deadline
        failed // why goes to problem
    };

    // The lock file's: of the open file, not of the process, where the
    // system has them.
    static Result lockWholeFile(int handle, Deadline deadline, juce::String& problem);
    static void unlockWholeFile(int handle);

    // The folder's own lock, LOCK_SH or LOCK_EX.
    static Result lockFolder(int handle, int operation, Deadline deadline, juce::String& problem);

private:
    static bool pauseBeforeNextTry(Deadline deadline);
};

} // namespace kelvane
