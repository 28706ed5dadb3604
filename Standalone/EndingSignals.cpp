/*
 * Turns SIGINT, SIGTERM and SIGHUP into a call on the message thread through a pipe: the handler
 * only writes one byte, and the Linux event loop's callback on the read end drains it and runs the
 * callback. noteInheritedDispositions must run before the constructor, so that signals ignored at
 * start stay ignored. After the first signal all three go back to their default action, so a
 * second one ends the process.
 */
#include "EndingSignals.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kelvane::standalone
{
namespace
{
constexpr int endingNumbers[]{SIGINT, SIGTERM, SIGHUP};
}

bool EndingSignals::ignoredAtStart[NSIG]{};
// Atomic because the handler reads it on whatever thread takes the signal; -1 means no pipe, and
// the handler writes nothing.
std::atomic<int> EndingSignals::writeEnd{-1};

void EndingSignals::noteInheritedDispositions()
{
    for (auto number : endingNumbers)
    {
        struct sigaction current
        {
        };

        if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            ignoredAtStart[number] = true;
    }
}

EndingSignals::EndingSignals(std::function<void()> onSignal) : callback(std::move(onSignal))
{
    int ends[2];

    // Non-blocking, so a full pipe never holds the handler; close-on-exec keeps the ends out of
    // started programs.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        std::fprintf(stderr,
                     "Lumbrell Standard: cannot watch for signals (%s); "
                     "SIGINT, SIGTERM and SIGHUP end it without keeping its state\n",
                     std::strerror(errno));
        // No handlers are set here, and the destructor then does nothing.
        return;
    }

    readEnd = ends[0];
    writeEnd.store(ends[1]);

    juce::LinuxEventLoop::registerFdCallback(
        readEnd, [this](int) { signalled(); }, POLLIN);

    for (auto number : endingNumbers)
        setHandler(number, ignoredAtStart[number] ? SIG_IGN : &handle);
}

EndingSignals::~EndingSignals()
{
    if (readEnd < 0)
        return;

    // From here on a signal ends the application as if it had no handler.
    for (auto number : endingNumbers)
        if (!ignoredAtStart[number])
            setHandler(number, SIG_DFL);

    juce::LinuxEventLoop::unregisterFdCallback(readEnd);
    ::close(writeEnd.exchange(-1));
    ::close(readEnd);
}

// The framework sets a handler of its own for SIGINT, which ignored it too.
void EndingSignals::setHandler(int number, void (*handler)(int))
{
    struct sigaction action
    {
    };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action once one signal is delivered; SA_RESTART resumes
    // calls the signal interrupted.
    action.sa_flags = handler == &handle ? SA_RESTART | SA_RESETHAND : 0;
    sigaction(number, &action, nullptr);
}

void EndingSignals::handle(int number)
{
    const auto savedErrno = errno;

    // Any second one ends the application at once, also one that another
    // thread takes while this handler runs for the first.
    static std::atomic<bool> handledOne{false};

    if (handledOne.exchange(true))
    {
        setHandler(number, SIG_DFL);
        // With the default action back, raising the signal again ends the process as that signal
        // does.
        raise(number);
        errno = savedErrno;
        return;
    }

    for (auto other : endingNumbers)
        if (!ignoredAtStart[other])
            setHandler(other, SIG_DFL);

    const auto end = writeEnd.load();

    if (end >= 0)
    {
        const char byte = 1;
        // A failed write is ignored: a full pipe already holds a byte that wakes the loop.
        [[maybe_unused]] const auto written = ::write(end, &byte, 1);
    }

    errno = savedErrno;
}

void EndingSignals::signalled()
{
    char bytes[64];

    // Reads until the non-blocking pipe is empty, so several signals give one callback.
    while (::read(readEnd, bytes, sizeof(bytes)) > 0)
    {
    }

    callback();
}
} // namespace kelvane::standalone
