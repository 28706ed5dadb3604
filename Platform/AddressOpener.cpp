#include "Platform/AddressOpener.h"

#if JUCE_LINUX || JUCE_BSD
#include <algorithm>
#include <cerrno>
#include <csignal>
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
    return {"xdg-open",     "/etc/alternatives/x-www-browser", "x-www-browser", "firefox", "chromium",
            "google-chrome"};
}

juce::String AddressOpener::argumentFor(const juce::URL& address)
{
    auto text = address.toString(true);
    if (text.containsChar('@') && !text.containsChar(':'))
        text = "mailto:" + text;
    return text;
}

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

[[noreturn]] void runGrandchild(const Launch& launch, const sigset_t& maskToRestore)
{
    // A signal that comes before exec must not run a handler of the host in
    // this copy of it; what the host ignores stays ignored.
    for (int signal = 1; signal < NSIG; ++signal)
    {
        struct sigaction current = {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN &&
            current.sa_handler != SIG_DFL)
        {
            struct sigaction byDefault = {};
            byDefault.sa_handler = SIG_DFL;
            ::sigaction(signal, &byDefault, nullptr);
        }
    }
    // The host's files, sockets and devices stay the host's: only the standard streams are passed on.
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, 3U, ~0U, 0U) != 0)
#endif
        for (int fd = 3; fd < launch.highestDescriptor; ++fd)
            ::close(fd);
    ::sigprocmask(SIG_SETMASK, &maskToRestore, nullptr);

    for (const auto& program : launch.programs)
    {
        char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(launch.argument.c_str()),
                              nullptr};
        ::execve(program.c_str(), argv, environ);
    }
    ::_exit(127);
}

} // namespace

bool AddressOpener::open(const juce::URL& address, const juce::StringArray& programs)
{
    Launch launch;
    for (const auto& program : programs)
        if (const auto found = locate(program); found.isNotEmpty())
            launch.programs.push_back(found.toStdString());
    if (launch.programs.empty())
        return false;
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
            runGrandchild(launch, previous);
        // The handler is now an orphan, reaped by the system, not by the host.
        ::_exit(grandchild > 0 ? 0 : 1);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (child < 0)
        return false;

    int status = 0;
    pid_t waited;
    do
        waited = ::waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    // A host that ignores SIGCHLD has its children reaped by the system: nothing to wait for then.
    return waited < 0 ? errno == ECHILD : (WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

#else

bool AddressOpener::open(const juce::URL& address, const juce::StringArray&)
{
    return address.launchInDefaultBrowser();
}

#endif

} // namespace kelvane
