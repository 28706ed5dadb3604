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
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef SYS_pidfd_open
#define SYS_pidfd_open 434
#endif
#ifndef SYS_pidfd_send_signal
#define SYS_pidfd_send_signal 424
#endif
#ifndef CLONE_PIDFD
#define CLONE_PIDFD 0x00001000
#endif
#ifndef P_PIDFD
#define P_PIDFD 3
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

std::atomic<int> watchTime{AddressOpener::watchMilliseconds};

// The system as the opener uses it; narrowed only by tests, on the message thread.
AddressOpener::System systemInUse;

void tellNotOpened(AddressOpener::NotOpened whenNotOpened)
{
    if (whenNotOpened)
        juce::MessageManager::callAsync(std::move(whenNotOpened));
}

} // namespace

void AddressOpener::setWatchTime(int milliseconds)
{
    watchTime = milliseconds > 0 ? milliseconds : watchMilliseconds;
}

int AddressOpener::getWatchTime()
{
    return watchTime.load();
}

AddressOpener::ScopedSystem::ScopedSystem(System narrowed) : previous(std::exchange(systemInUse, narrowed)) {}

AddressOpener::ScopedSystem::~ScopedSystem()
{
    systemInUse = previous;
}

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

// The shell between the host and the program. It runs the program in the
// foreground: a shell without job control ignores the interrupt and quit
// signals in whatever it runs in the background, for good. It ends with the
// program's status, unless the opener ends it first; the program and the
// address are its arguments, never its text.
constexpr const char* shellPath = "/bin/sh";
constexpr const char* shellScript = "\"$1\" \"$2\"; exit $?";

// What the shell needs in its first moments, made ready before it is started:
// until exec it runs in the host's memory, on a stack of its own, while the
// calling thread waits, so it may only make system calls.
struct Start
{
    const char* path;
    char* const* arguments;
    char* const* environment;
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

// The shell before exec. Raw system calls only: the sanitizers' and the C
// library's wrappers keep state in the memory it shares with the host.
__attribute__((no_sanitize("address", "thread", "undefined"))) int beginShell(void* data)
{
    const auto& start = *static_cast<const Start*>(data);

    // No handler of the host may run here, and the program gets none of them;
    // what the host ignores stays ignored, except the end of a child, which
    // the shell and a new program expect to hear.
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

    // Whatever the clicking thread blocks, a new program starts with nothing blocked.
    const std::uint64_t noSignals = 0;
    ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, &noSignals, nullptr, sizeof noSignals);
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
    // someone else waits for it and its id is used again (-1 where the system
    // has none).
    int descriptor = -1;
};

// Whether the system can wait on a process descriptor (Linux 5.4 on); a
// descriptor it cannot wait on is closed, and the process watched by its id.
int usableDescriptor(int descriptor)
{
    siginfo_t info = {};
    if (descriptor >= 0 && (!systemInUse.givesDescriptors ||
                            (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(descriptor), &info,
                                      WEXITED | WNOHANG | WNOWAIT) != 0 &&
                             errno == EINVAL)))
    {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Starts the shell with the program and the address, without copying the
// host: the child shares the host's memory and the calling thread waits only
// until the exec.
Started startShell(const std::string& program, const std::string& argument, int highestDescriptor)
{
    constexpr size_t stackSize = 256 * 1024;
    auto* stack = ::mmap(nullptr, stackSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK | MAP_NORESERVE, -1, 0);
    if (stack == MAP_FAILED)
        return {};
    std::string name = "sh", option = "-c", script = shellScript, programCopy = program,
                argumentCopy = argument;
    char* const arguments[] = {name.data(),        option.data(),       script.data(), name.data(),
                               programCopy.data(), argumentCopy.data(), nullptr};
    Start start{shellPath, arguments, environ, highestDescriptor};
    auto* const top = static_cast<char*>(stack) + stackSize;
    constexpr int flags = CLONE_VM | CLONE_VFORK | SIGCHLD;

    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    int descriptor = -1;
    pid_t pid = -1;
    if (systemInUse.descriptorStartError != 0)
        errno = systemInUse.descriptorStartError;
    else
        pid = systemClone()(beginShell, top, flags | CLONE_PIDFD, &start, &descriptor);
    // Refused for want of resources, the start has failed; refused otherwise
    // (a kernel without descriptors, a sandbox's filter), only the descriptor has.
    if (pid < 0 && errno != EAGAIN && errno != ENOMEM)
    {
        descriptor = -1;
        pid = systemClone()(beginShell, top, flags, &start);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    // The child has run exec or ended by now: its stack is free.
    ::munmap(stack, stackSize);
    if (pid <= 0)
        return {};
    // Asked for while the shell has barely begun: it must start its program
    // and wait for it before it can end, so the id is still the shell's.
    if (descriptor < 0 && systemInUse.givesDescriptors)
        descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0U));
    return {pid, usableDescriptor(descriptor)};
}

// A process's end: its wait status, or one of these.
constexpr int stillRunning = -2;
constexpr int endUnknown = -1;

int waitStatusOf(const siginfo_t& info)
{
    if (info.si_code == CLD_EXITED)
        return (info.si_status & 0xff) << 8;
    return (info.si_status & 0x7f) | (info.si_code == CLD_DUMPED ? 0x80 : 0);
}

// The end of a process someone else has waited for, as the system keeps it
// for its descriptors (Linux 6.15 on): its wait status, or unknown.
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
    if (!systemInUse.keepsEnds || ::ioctl(descriptor, _IOWR(0xFF, 11, Info), &info) != 0 ||
        (info.mask & exitWanted) == 0)
        return endUnknown;
    return info.exitCode;
}

// Waits for the shell if it has ended, never blocking: through its
// descriptor, or by its id where it has none. Either way the end of none of
// the host's own children is taken.
int endOf(pid_t pid, int descriptor)
{
    siginfo_t info = {};
    for (;;)
    {
        const auto waited =
            descriptor >= 0
                ? ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(descriptor), &info, WEXITED | WNOHANG)
                : ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | __WALL);
        if (waited == 0)
            return info.si_pid == 0 ? stillRunning : waitStatusOf(info);
        if (errno == EINTR)
            continue;
        // Someone else took it: the host's own waiting for its children.
        return errno == ECHILD && descriptor >= 0 ? endRecordedFor(descriptor) : endUnknown;
    }
}

// Whether the shell without a descriptor is a child of this process that
// still runs, so that its id is still its own.
bool runsUnwaited(pid_t pid)
{
    siginfo_t info = {};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT | __WALL) == 0 &&
           info.si_pid == 0;
}

// Ends the shell and waits for it at once; the program runs on.
void endAndWait(pid_t pid, int descriptor)
{
    siginfo_t info = {};
    if (descriptor >= 0)
    {
        ::syscall(SYS_pidfd_send_signal, descriptor, SIGKILL, nullptr, 0U);
        while (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(descriptor), &info, WEXITED) != 0 &&
               errno == EINTR)
            ;
    }
    else if (runsUnwaited(pid))
    {
        ::kill(pid, SIGKILL);
        while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | __WALL) != 0 && errno == EINTR)
            ;
    }
}

// A shell's end as the click hears it: its wait status (or unknown), and
// whether the watch time was up first.
using WhenEnded = std::function<void(int status, bool watchTimeUp)>;

// Tells a shell's end; called from the event loop, so nothing may escape it.
void tellEnded(const WhenEnded& whenEnded, int status, bool watchTimeUp) noexcept
{
    try
    {
        if (whenEnded)
            whenEnded(status, watchTimeUp);
    }
    catch (...)
    {
        // The next program could not be started, or the note not shown: the click ends here.
    }
}

// How often a shell without a descriptor is looked at.
constexpr std::chrono::milliseconds pollInterval{50};

// Watches the started shells from the message thread: each through a
// descriptor that becomes readable when it ends, served by the event loop,
// or looked at now and then by its id where it has none; a shell still
// running when its watch time is up is ended. When the framework shuts down,
// the shells still running are ended and waited for.
class ProgramWatch : private juce::DeletedAtShutdown, private juce::Timer
{
public:
    using Clock = std::chrono::steady_clock;

    static void watch(Started shell, Clock::time_point deadline, WhenEnded whenEnded)
    {
        if (current == nullptr)
            current = new ProgramWatch;
        current->add(shell, deadline, std::move(whenEnded));
    }

    static int count() { return watching.load(); }

    ~ProgramWatch() override
    {
        stopTimer();
        for (auto& [serial, shell] : shells)
        {
            if (shell.descriptor >= 0 && shell.registered)
                juce::LinuxEventLoop::unregisterFdCallback(shell.descriptor);
            endAndWait(shell.pid, shell.descriptor);
            if (shell.descriptor >= 0)
                ::close(shell.descriptor);
        }
        watching -= static_cast<int>(shells.size());
        current = nullptr;
    }

private:
    struct Shell
    {
        pid_t pid;
        int descriptor;
        Clock::time_point deadline;
        WhenEnded whenEnded;
        bool registered = false;
        bool watchTimeUp = false;
    };

    void add(Started shell, Clock::time_point deadline, WhenEnded whenEnded)
    {
        // Its own number, not its id: an id that someone else took the end of
        // may come back as the id of the next shell.
        const auto serial = ++shellsStarted;
        auto& added = shells[serial] = {shell.pid, shell.descriptor, deadline, std::move(whenEnded)};
        ++watching;
        if (shell.descriptor >= 0)
        {
            juce::LinuxEventLoop::registerFdCallback(shell.descriptor,
                                                     [serial](int)
                                                     {
                                                         if (current != nullptr)
                                                             current->ended(serial, true);
                                                     });
            added.registered = true;
        }
        schedule();
    }

    void ended(std::uint64_t serial, bool readable)
    {
        const auto found = shells.find(serial);
        if (found == shells.end())
            return;
        auto& shell = found->second;
        const auto status = endOf(shell.pid, shell.descriptor);
        if (status == stillRunning)
        {
            // A descriptor that reads as ended for a process that runs is looked
            // at now and then instead, never again at every turn of the loop.
            if (readable && shell.registered)
            {
                juce::LinuxEventLoop::unregisterFdCallback(shell.descriptor);
                shell.registered = false;
                schedule();
            }
            return;
        }
        auto whenEnded = std::move(shell.whenEnded);
        const auto watchTimeUp = shell.watchTimeUp || Clock::now() >= shell.deadline;
        if (shell.descriptor >= 0)
        {
            if (shell.registered)
                juce::LinuxEventLoop::unregisterFdCallback(shell.descriptor);
            ::close(shell.descriptor);
        }
        shells.erase(found);
        --watching;
        tellEnded(whenEnded, status, watchTimeUp);
        schedule();
    }

    void timerCallback() override
    {
        const auto now = Clock::now();
        std::vector<std::uint64_t> lookAt;
        for (auto& [serial, shell] : shells)
        {
            if (!shell.watchTimeUp && now >= shell.deadline)
            {
                // The program has taken the address: it runs on without its shell.
                shell.watchTimeUp = true;
                if (shell.descriptor >= 0)
                    ::syscall(SYS_pidfd_send_signal, shell.descriptor, SIGKILL, nullptr, 0U);
                else if (runsUnwaited(shell.pid))
                    ::kill(shell.pid, SIGKILL);
            }
            if (!shell.registered)
                lookAt.push_back(serial);
        }
        for (const auto serial : lookAt)
            ended(serial, false);
        schedule();
    }

    // The timer for the next watch time that ends, or the next look at a shell without a descriptor.
    void schedule()
    {
        auto next = Clock::duration::max();
        const auto now = Clock::now();
        for (const auto& [serial, shell] : shells)
        {
            if (!shell.registered)
                next = std::min<Clock::duration>(next, pollInterval);
            if (!shell.watchTimeUp)
                next = std::min<Clock::duration>(next, shell.deadline - now);
        }
        if (next == Clock::duration::max())
            stopTimer();
        else
            startTimer(std::max(1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next).count())));
    }

    inline static ProgramWatch* current = nullptr;
    inline static std::atomic<int> watching{0};
    std::uint64_t shellsStarted = 0;
    std::map<std::uint64_t, Shell> shells;
};

// One click: the programs found, tried in turn.
struct Click
{
    std::vector<std::string> programs;
    size_t next = 0;
    std::string argument;
    std::chrono::milliseconds watchTime{AddressOpener::watchMilliseconds};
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
        const auto started = startShell(program, click->argument, click->highestDescriptor);
        if (started.pid < 0)
            continue;
        ProgramWatch::watch(started, ProgramWatch::Clock::now() + click->watchTime,
                            [click](int status, bool watchTimeUp)
                            {
                                const auto tookIt = watchTimeUp || status == endUnknown ||
                                                    (WIFEXITED(status) && WEXITSTATUS(status) == 0);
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
    // Without an event loop nothing could watch a program.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        for (const auto& program : programs)
            if (const auto found = locate(program); found.isNotEmpty())
                click->programs.push_back(found.toStdString());
    click->argument = argumentFor(address).toStdString();
    click->watchTime = std::chrono::milliseconds(getWatchTime());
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
    return ProgramWatch::count();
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
