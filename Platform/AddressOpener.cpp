#include "Platform/AddressOpener.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef SYS_pidfd_open
#define SYS_pidfd_open 434
#endif
#ifndef CLONE_PIDFD
#define CLONE_PIDFD 0x00001000
#endif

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

#if JUCE_LINUX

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

// What a program needs in its first moments, made ready before it is started:
// until exec it runs in the host's memory, on a stack of its own, while the
// calling thread waits, so it may only make system calls.
struct Start
{
    const char* path;
    char* const* arguments;
    char* const* environment;
    sigset_t mask;
    int highestDescriptor;
};

// A signal's disposition as the kernel keeps it; the handler comes first on
// every architecture the plug-in is built for.
struct KernelSignalAction
{
    void (*handler)(int);
    unsigned long flags;
    void* restorer;
    unsigned long mask;
};

// The started program before exec. Raw system calls only: the sanitizers'
// and the C library's wrappers keep state in the memory it shares with the host.
__attribute__((no_sanitize("address", "thread", "undefined"))) int beginProgram(void* data)
{
    const auto& start = *static_cast<const Start*>(data);

    // No handler of the host may run here; what the host ignores stays ignored,
    // except the end of a child, which a new program expects to hear.
    for (long signal = 1; signal < NSIG; ++signal)
    {
        KernelSignalAction current = {};
        if (::syscall(SYS_rt_sigaction, signal, nullptr, &current, NSIG / 8) == 0 &&
            current.handler != SIG_DFL && (current.handler != SIG_IGN || signal == SIGCHLD))
        {
            const KernelSignalAction byDefault = {};
            ::syscall(SYS_rt_sigaction, signal, &byDefault, nullptr, NSIG / 8);
        }
    }

    // A session and process group of its own: the host's terminal and its
    // Ctrl+C are not the browser's.
    ::syscall(SYS_setsid);

    // Never the host's input: a text browser would read the host's terminal.
    if (const auto nothing = static_cast<int>(::syscall(SYS_openat, AT_FDCWD, "/dev/null", O_RDONLY));
        nothing > 0)
    {
        ::syscall(SYS_dup3, nothing, 0, 0);
        ::syscall(SYS_close, nothing);
    }
    else if (nothing < 0)
        ::syscall(SYS_close, 0);

    // The host's files, sockets and devices stay the host's: only the
    // standard streams go on.
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, 3U, ~0U, 0U) != 0)
#endif
        for (long fd = 3; fd < start.highestDescriptor; ++fd)
            ::syscall(SYS_close, fd);

    ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, &start.mask, nullptr, NSIG / 8);
    ::syscall(SYS_execve, start.path, start.arguments, start.environment);
    ::syscall(SYS_exit_group, 127);
    return 127;
}

// The C library's own clone: a sanitizer's wrapper of it takes every clone for
// a fork and would reset its bookkeeping in the memory the child shares with the host.
using CloneCall = int (*)(int (*)(void*), void*, int, void*, ...);
CloneCall systemClone()
{
    static const auto call = []
    {
        auto* library = ::dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
        auto* found = library != nullptr ? ::dlsym(library, "clone") : nullptr;
        return found != nullptr ? reinterpret_cast<CloneCall>(found) : &::clone;
    }();
    return call;
}

struct Started
{
    pid_t pid = -1;
    // Refers to the process from its start, so its end is known even if
    // someone else waits for it (-1 where the system has none).
    int descriptor = -1;
};

// Starts a program with the address, without copying the host: the child
// shares the host's memory and the calling thread waits only until the exec.
Started startProgram(const std::string& path, const std::string& argument, const sigset_t& callersMask,
                     int highestDescriptor)
{
    constexpr size_t stackSize = 256 * 1024;
    auto* stack = ::mmap(nullptr, stackSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK | MAP_NORESERVE, -1, 0);
    if (stack == MAP_FAILED)
        return {};
    std::string pathCopy = path, argumentCopy = argument;
    char* const arguments[] = {pathCopy.data(), argumentCopy.data(), nullptr};
    Start start{pathCopy.c_str(), arguments, environ, callersMask, highestDescriptor};

    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    int descriptor = -1;
    auto pid = systemClone()(beginProgram, static_cast<char*>(stack) + stackSize,
                             CLONE_VM | CLONE_VFORK | CLONE_PIDFD | SIGCHLD, &start, &descriptor);
    if (pid < 0 && errno == EINVAL)
    {
        descriptor = -1;
        pid = systemClone()(beginProgram, static_cast<char*>(stack) + stackSize,
                            CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    // The child has run exec or ended by now: its stack is free.
    ::munmap(stack, stackSize);
    if (pid <= 0)
        return {};
    if (descriptor < 0)
        descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0U));
    return {pid, descriptor};
}

// The end of a process someone else has waited for, as the system keeps it
// for its descriptors (Linux 6.15 on): its wait status, or -1.
int endRecordedFor(int descriptor)
{
    struct Info
    {
        std::uint64_t mask;
        std::uint64_t cgroup;
        std::uint32_t ids[11];
        std::int32_t exitCode;
    } info = {};
    static_assert(sizeof(Info) == 64);
    constexpr std::uint64_t exitWanted = 1U << 3;
    info.mask = exitWanted;
    if (descriptor < 0 || ::ioctl(descriptor, _IOWR(0xFF, 11, Info), &info) != 0 ||
        (info.mask & exitWanted) == 0)
        return -1;
    return info.exitCode;
}

// The programs started and not yet waited for, for the process.
std::atomic<int> programsUnreaped{0};

// A program's end, waited for here: its wait status, -1 when someone else
// took it first, -2 while it runs.
int reap(pid_t pid, bool block)
{
    int status = 0;
    for (;;)
    {
        const auto waited = ::waitpid(pid, &status, (block ? 0 : WNOHANG) | __WALL);
        if (waited == pid)
            return status;
        if (waited == 0)
            return -2;
        if (errno != EINTR)
            return -1;
    }
}

// A thread that outlives whatever started it: the code it runs stays loaded
// even if the host unloads the plug-in meanwhile.
void keepCodeLoaded()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       Dl_info info = {};
                       if (::dladdr(reinterpret_cast<void*>(&keepCodeLoaded), &info) != 0 &&
                           info.dli_fname != nullptr)
                           ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                   });
}

using WhenEnded = std::function<void(int status)>;

// Tells a program's end; called from the event loop, so nothing may escape it.
void tellEnded(const WhenEnded& whenEnded, int status) noexcept
{
    try
    {
        if (whenEnded)
            whenEnded(status);
    }
    catch (...)
    {
        // The next program could not be started, or the note not shown: the click ends here.
    }
}

// Waits for a program on a thread of its own, where the system cannot watch
// it through a descriptor or the message loop has gone; tells the message thread.
void reapOnThread(pid_t pid, WhenEnded whenEnded)
{
    keepCodeLoaded();
    try
    {
        std::thread(
            [pid, whenEnded = std::move(whenEnded)]() mutable
            {
                const auto status = reap(pid, true);
                --programsUnreaped;
                try
                {
                    if (whenEnded)
                        juce::MessageManager::callAsync([status, whenEnded = std::move(whenEnded)]
                                                        { tellEnded(whenEnded, status); });
                }
                catch (...)
                {
                    // No memory to tell it with: the click ends here.
                }
            })
            .detach();
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the program is left to the host.
        --programsUnreaped;
    }
}

// Watches started programs from the message thread: each through a
// descriptor that becomes readable when it ends, served by the event loop.
// When the framework shuts down, the programs still running go to threads.
class ProgramWatch : private juce::DeletedAtShutdown
{
public:
    static void watch(Started program, WhenEnded whenEnded)
    {
        ++programsUnreaped;
        const auto [pid, descriptor] = program;
        if (descriptor < 0 || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        {
            if (descriptor >= 0)
                ::close(descriptor);
            reapOnThread(pid, std::move(whenEnded));
            return;
        }
        if (current == nullptr)
            current = new ProgramWatch;
        current->watched[descriptor] = {pid, std::move(whenEnded)};
        juce::LinuxEventLoop::registerFdCallback(descriptor,
                                                 [](int fd)
                                                 {
                                                     if (current != nullptr)
                                                         current->ended(fd);
                                                 });
    }

    ~ProgramWatch() override
    {
        for (auto& [descriptor, program] : watched)
        {
            juce::LinuxEventLoop::unregisterFdCallback(descriptor);
            ::close(descriptor);
            if (reap(program.pid, false) == -2)
                reapOnThread(program.pid, {});
            else
                --programsUnreaped;
        }
        current = nullptr;
    }

private:
    struct Program
    {
        pid_t pid;
        WhenEnded whenEnded;
    };

    void ended(int descriptor)
    {
        const auto found = watched.find(descriptor);
        if (found == watched.end())
            return;
        const auto status = reap(found->second.pid, false);
        if (status == -2)
            return;
        auto whenEnded = std::move(found->second.whenEnded);
        const auto outcome = status == -1 ? endRecordedFor(descriptor) : status;
        watched.erase(found);
        juce::LinuxEventLoop::unregisterFdCallback(descriptor);
        ::close(descriptor);
        --programsUnreaped;
        tellEnded(whenEnded, outcome);
    }

    inline static ProgramWatch* current = nullptr;
    std::map<int, Program> watched;
};

// One click: the programs found, tried in turn.
struct Click
{
    std::vector<std::string> programs;
    size_t next = 0;
    std::string argument;
    sigset_t callersMask;
    int highestDescriptor = 1024;
    AddressOpener::NotOpened whenNotOpened;
};

// Starts the next program that starts; false when none is left. A program
// that ends in failure within the watch time passes the turn. One whose end
// someone else took, where the system keeps no record of it, is counted as
// having opened the page: the host's own waiting for its children can make
// every program look ended, and the next would open the page again.
bool startNext(const std::shared_ptr<Click>& click)
{
    while (click->next < click->programs.size())
    {
        const auto& program = click->programs[click->next++];
        const auto started =
            startProgram(program, click->argument, click->callersMask, click->highestDescriptor);
        if (started.pid < 0)
            continue;
        ProgramWatch::watch(started,
                            [click, at = std::chrono::steady_clock::now()](int status)
                            {
                                const auto tookIt =
                                    std::chrono::steady_clock::now() - at >=
                                        std::chrono::milliseconds(AddressOpener::watchMilliseconds) ||
                                    status < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
                                if (!tookIt && !startNext(click) && click->whenNotOpened)
                                    std::exchange(click->whenNotOpened, {})();
                            });
        return true;
    }
    return false;
}

} // namespace

bool AddressOpener::open(const juce::URL& address, const juce::StringArray& programs, NotOpened whenNotOpened)
{
    auto click = std::make_shared<Click>();
    for (const auto& program : programs)
        if (const auto found = locate(program); found.isNotEmpty())
            click->programs.push_back(found.toStdString());
    click->argument = argumentFor(address).toStdString();
    pthread_sigmask(SIG_SETMASK, nullptr, &click->callersMask);
    if (rlimit limit{}; ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        click->highestDescriptor = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536));
    click->whenNotOpened = std::move(whenNotOpened);

    if (startNext(click))
        return true;
    tellNotOpened(std::exchange(click->whenNotOpened, {}));
    return false;
}

int AddressOpener::programsRunning()
{
    return programsUnreaped.load();
}

#else

bool AddressOpener::open(const juce::URL& address, const juce::StringArray&, NotOpened whenNotOpened)
{
    if (address.launchInDefaultBrowser())
        return true;
    tellNotOpened(std::move(whenNotOpened));
    return false;
}

int AddressOpener::programsRunning()
{
    return 0;
}

#endif

} // namespace kelvane
