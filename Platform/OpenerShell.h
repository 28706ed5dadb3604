#pragma once

#include "Platform/AddressOpener.h"

#include <string>
#include <sys/types.h>

namespace kelvane
{

// The short-lived /bin/sh through which the address opener starts a program
// on Linux: started without copying the host, it runs the program with the
// address in the foreground and ends with its status. Its end is waited for
// through its process descriptor where the system gives one. Where it gives
// none, the shell is signalled and waited for by its id, and only while its
// entry in /proc, opened at its start, shows that nobody has waited for it: a
// host that waits for any child may take the shell's end and give its id to
// a child of its own, which the opener then never ends or waits for.
class OpenerShell
{
public:
    // A shell's end: its wait status, or one of these.
    static constexpr int stillRunning = -2;
    static constexpr int endUnknown = -1;

    // Starts the shell with the program and the address. Not `started()` when
    // no process could be had.
    static OpenerShell start(const std::string& program, const std::string& argument, int highestDescriptor,
                             const AddressOpener::System& system);

    bool started() const noexcept { return pid > 0; }
    pid_t getPid() const noexcept { return pid; }
    // Refers to the shell from its start, so its end is known even if
    // someone else waits for it and its id is used again (-1 where the system
    // gives none).
    int getDescriptor() const noexcept { return descriptor; }

    // Waits for the shell if it has ended, never blocking: its wait status,
    // `stillRunning`, or `endUnknown` when someone else took its end and the
    // system kept none.
    int end() const;

    // Ends the shell, if it still runs; the program runs on without it.
    void endNow() const;

    // Ends the shell and waits for it at once.
    void endAndWait() const;

    // Closes its descriptor or its entry, once its end has been taken.
    void close();

private:
    OpenerShell() = default;

    bool unwaited() const;

    pid_t pid = -1;
    int descriptor = -1;
    // The shell's entry in /proc where it has no descriptor (-1 otherwise, and
    // where /proc cannot be read: the shell is then never signalled or waited for).
    int entry = -1;
    bool endsKept = true;
};

} // namespace kelvane
