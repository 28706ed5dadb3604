// Another process that takes the settings lock, for the lock's tests.
//
//   LockPeer hold <temporary folder> <lock> [user id]
//       enters the lock, prints "holding" (or "refused" when it cannot be
//       used) and keeps it until it is ended.
//   LockPeer try <temporary folder> <lock> <milliseconds> [user id]
//       waits that long for the lock and prints "entered" or "not entered".
//   LockPeer fork <temporary folder> <lock> keep|release
//       enters the lock, forks a child that sleeps two minutes without exec,
//       lets go of the lock or keeps it, prints "child <pid>" and waits until
//       it is ended.
//
// With a user id the process drops root and runs as that user (and the group
// of the same number) before it touches the lock.

#include "Platform/SharedInterProcessLock.h"

#include <sys/types.h>
#include <unistd.h>

#include <iostream>

namespace
{

bool becomeUser(const juce::String& id)
{
    if (id.isEmpty())
        return true;
    const auto number = static_cast<uid_t>(id.getIntValue());
    return ::setgid(static_cast<gid_t>(number)) == 0 && ::setuid(number) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const juce::StringArray args(argv, argc);
    const auto& mode = args[1];
    const bool holds = mode == "hold" && args.size() >= 4;
    const bool tries = mode == "try" && args.size() >= 5;
    if (mode == "fork" && args.size() >= 5)
    {
        kelvane::SharedInterProcessLock::setTemporaryFolder(juce::File(args[2]));
        kelvane::SharedInterProcessLock lock{args[3]};
        if (!lock.enter())
        {
            std::cout << "refused" << std::endl;
            return 3;
        }
        const pid_t child = ::fork();
        if (child == 0)
        {
            // The test reads the parent's output until it ends.
            ::close(STDOUT_FILENO);
            ::close(STDERR_FILENO);
            ::sleep(120);
            ::_exit(0);
        }
        if (args[4] == "release")
            lock.exit();
        std::cout << "child " << child << std::endl;
        juce::Thread::sleep(300000);
        return 0;
    }
    if (!holds && !tries)
    {
        std::cerr << "unknown command" << std::endl;
        return 1;
    }
    if (!becomeUser(args[holds ? 4 : 5]))
    {
        std::cout << "cannot become the user" << std::endl;
        return 2;
    }

    kelvane::SharedInterProcessLock::setTemporaryFolder(juce::File(args[2]));
    kelvane::SharedInterProcessLock lock{args[3]};

    if (holds)
    {
        std::cout << (lock.enter() ? "holding" : "refused") << std::endl;
        // A holder that hangs: the test ends it.
        juce::Thread::sleep(300000);
        return 0;
    }

    if (lock.tryEnter(std::chrono::milliseconds(args[4].getIntValue())))
    {
        std::cout << "entered" << std::endl;
        lock.exit();
    }
    else
    {
        std::cout << "not entered" << std::endl;
    }
    return 0;
}
