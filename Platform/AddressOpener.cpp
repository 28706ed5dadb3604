#include "Platform/AddressOpener.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;
#endif

namespace kelvane
{

juce::StringArray AddressOpener::defaultPrograms()
{
    return {"xdg-open", "sensible-browser", "x-www-browser"};
}

juce::String AddressOpener::argumentFor(const juce::URL& address)
{
    auto text = address.toString(true);
    if (text.containsChar('@') && !text.containsChar(':'))
        text = "mailto:" + text;
    return text;
}

namespace
{

void tellNotOpened(AddressOpener::NotOpened whenNotOpened)
{
    if (whenNotOpened)
        juce::MessageManager::callAsync(std::move(whenNotOpened));
}

} // namespace

#if JUCE_LINUX || JUCE_BSD

namespace
{

bool isRunnable(const juce::File& file)
{
    return file.existsAsFile() && ::access(file.getFullPathName().toRawUTF8(), X_OK) == 0;
}

// The full path of a program: a path as it is, a name on PATH.
juce::String locate(const juce::String& program)
{
    if (program.containsChar('/'))
        return isRunnable(juce::File(program)) ? program : juce::String();
    const auto* path = std::getenv("PATH");
    for (const auto& folder : juce::StringArray::fromTokens(path != nullptr ? path : "", ":", ""))
        if (juce::File::isAbsolutePath(folder))
            if (const auto candidate = juce::File(folder).getChildFile(program); isRunnable(candidate))
                return candidate.getFullPathName();
    return {};
}

// Between fork and exec the child of a threaded process may only make calls
// that are safe in a signal handler: everything it needs is prepared here.
struct Launch
{
    std::vector<std::string> programs;
    std::string argument;
    int highestDescriptor = 1024;
};

// The watcher's one word to the host, written on the descriptor after the standard streams.
constexpr int reportDescriptor = 3;
constexpr char openedByte = '1';
constexpr char notOpenedByte = '0';

void resetSignalHandlers()
{
    // A signal that comes before exec must not run a handler of the host in
    // this copy of it; what the host ignores stays ignored, except the end of
    // a child: the watcher waits for its programs itself.
    for (int signal = 1; signal < NSIG; ++signal)
    {
        struct sigaction current = {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_DFL &&
            (current.sa_handler != SIG_IGN || signal == SIGCHLD))
        {
            struct sigaction byDefault = {};
            byDefault.sa_handler = SIG_DFL;
            ::sigaction(signal, &byDefault, nullptr);
        }
    }
}

void closeDescriptorsFrom(int first, int highest)
{
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, static_cast<unsigned>(first), ~0U, 0U) == 0)
        return;
#endif
    for (int fd = first; fd < highest; ++fd)
        ::close(fd);
}

int millisecondsSince(const timespec& start)
{
    timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int>((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
}

// Whether a started program took the address: it is still running after the
// watch time (a browser in the foreground), or it ended well before.
bool tookTheAddress(pid_t program)
{
    timespec start = {};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;)
    {
        int status = 0;
        const auto waited = ::waitpid(program, &status, WNOHANG);
        if (waited == program)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (waited < 0 && errno != EINTR)
            return false;
        if (millisecondsSince(start) >= AddressOpener::watchMilliseconds)
            return true;
        const timespec pause = {0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

[[noreturn]] void report(char byte)
{
    [[maybe_unused]] const auto written = ::write(reportDescriptor, &byte, 1);
    ::_exit(0);
}

// The grandchild: starts the programs in turn until one takes the address and
// tells the host the outcome. It ends soon after, so the programs it leaves
// running are the system's to reap, never the host's.
[[noreturn]] void watchPrograms(const Launch& launch, const sigset_t& maskToRestore, int reportEnd,
                                int hostEnd)
{
    resetSignalHandlers();
    // The host's files, sockets and devices stay the host's: only the standard
    // streams are passed on, and the report closes when a program starts.
    ::close(hostEnd);
    if (reportEnd != reportDescriptor)
        ::dup2(reportEnd, reportDescriptor);
    ::fcntl(reportDescriptor, F_SETFD, FD_CLOEXEC);
    closeDescriptorsFrom(reportDescriptor + 1, launch.highestDescriptor);

    for (const auto& program : launch.programs)
    {
        const auto started = ::fork();
        if (started == 0)
        {
            ::sigprocmask(SIG_SETMASK, &maskToRestore, nullptr);
            char* const argv[] = {const_cast<char*>(program.c_str()),
                                  const_cast<char*>(launch.argument.c_str()), nullptr};
            ::execve(program.c_str(), argv, environ);
            ::_exit(127);
        }
        if (started > 0 && tookTheAddress(started))
            report(openedByte);
    }
    report(notOpenedByte);
}

// Serves the watcher's report on the message thread: one byte, or the end of
// the pipe if the watcher never got to write it.
void awaitReport(int descriptor, AddressOpener::NotOpened whenNotOpened)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        ::close(descriptor);
        return;
    }
    ::fcntl(descriptor, F_SETFL, O_NONBLOCK);
    juce::LinuxEventLoop::registerFdCallback(descriptor,
                                             [whenNotOpened = std::move(whenNotOpened)](int fd) mutable
                                             {
                                                 char byte = 0;
                                                 const auto got = ::read(fd, &byte, 1);
                                                 if (got < 0 && (errno == EAGAIN || errno == EINTR))
                                                     return;
                                                 auto callback = std::move(whenNotOpened);
                                                 juce::LinuxEventLoop::unregisterFdCallback(fd);
                                                 ::close(fd);
                                                 if ((got != 1 || byte != openedByte) && callback)
                                                     callback();
                                             });
}

} // namespace

bool AddressOpener::open(const juce::URL& address, const juce::StringArray& programs, NotOpened whenNotOpened)
{
    Launch launch;
    for (const auto& program : programs)
        if (const auto found = locate(program); found.isNotEmpty())
            launch.programs.push_back(found.toStdString());
    int pipeEnds[2] = {-1, -1};
    if (launch.programs.empty() || ::pipe2(pipeEnds, O_CLOEXEC) != 0)
    {
        tellNotOpened(std::move(whenNotOpened));
        return false;
    }
    const auto [hostEnd, reportEnd] = pipeEnds;
    launch.argument = argumentFor(address).toStdString();
    if (rlimit limit{}; ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        launch.highestDescriptor = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536));

    // No signal handler of the host may run in the children before exec.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const auto child = ::fork();
    if (child == 0)
    {
        ::setsid();
        const auto grandchild = ::fork();
        if (grandchild == 0)
            watchPrograms(launch, previous, reportEnd, hostEnd);
        // The watcher is now an orphan, reaped by the system, not by the host.
        ::_exit(grandchild > 0 ? 0 : 1);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(reportEnd);

    bool started = false;
    if (child > 0)
    {
        int status = 0;
        pid_t waited;
        do
            waited = ::waitpid(child, &status, 0);
        while (waited < 0 && errno == EINTR);
        // A host that ignores SIGCHLD has its children reaped by the system:
        // nothing to wait for then, and the report tells the rest.
        started = waited < 0 ? errno == ECHILD : (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    if (!started)
    {
        ::close(hostEnd);
        tellNotOpened(std::move(whenNotOpened));
        return false;
    }
    awaitReport(hostEnd, std::move(whenNotOpened));
    return true;
}

#else

bool AddressOpener::open(const juce::URL& address, const juce::StringArray&, NotOpened whenNotOpened)
{
    if (address.launchInDefaultBrowser())
        return true;
    tellNotOpened(std::move(whenNotOpened));
    return false;
}

#endif

} // namespace kelvane
