#include "Platform/OpenerShell.h"

#if JUCE_LINUX
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace kelvane
{

namespace
{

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

// Whether the system can wait on a process descriptor (Linux 5.4 on); a
// descriptor it cannot wait on is closed, and the process watched by its id.
int usableDescriptor(int descriptor, bool givesDescriptors)
{
    siginfo_t info = {};
    if (descriptor >= 0 &&
        (!givesDescriptors || (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(descriptor), &info,
                                        WEXITED | WNOHANG | WNOWAIT) != 0 &&
                               errno == EINVAL)))
    {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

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
    if (::ioctl(descriptor, _IOWR(0xFF, 11, Info), &info) != 0 || (info.mask & exitWanted) == 0)
        return OpenerShell::endUnknown;
    return info.exitCode;
}

} // namespace

// Without copying the host: the child shares the host's memory and the
// calling thread waits only until the exec.
OpenerShell OpenerShell::start(const std::string& program, const std::string& argument, int highestDescriptor,
                               const AddressOpener::System& system)
{
    OpenerShell shell;
    shell.endsKept = system.keepsEnds;
    constexpr size_t stackSize = 256 * 1024;
    auto* stack = ::mmap(nullptr, stackSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK | MAP_NORESERVE, -1, 0);
    if (stack == MAP_FAILED)
        return shell;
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
    if (system.descriptorStartError != 0)
        errno = system.descriptorStartError;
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
        return shell;
    // Asked for while the shell has barely begun: it must start its program
    // and wait for it before it can end, so the id is still the shell's.
    if (descriptor < 0 && system.givesDescriptors)
        descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0U));
    shell.pid = pid;
    shell.descriptor = usableDescriptor(descriptor, system.givesDescriptors);
    // The same holds for its entry in /proc, which then stands for the shell.
    if (shell.descriptor < 0)
        shell.entry = ::open(("/proc/" + std::to_string(pid)).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return shell;
}

int OpenerShell::end() const
{
    siginfo_t info = {};
    for (;;)
    {
        if (descriptor < 0 && !unwaited())
            return endUnknown;
        const auto waited = descriptor >= 0
                                ? ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(descriptor),
                                           &info, WEXITED | WNOHANG)
                                : ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | __WALL);
        if (waited == 0)
            return info.si_pid == 0 ? stillRunning : waitStatusOf(info);
        if (errno == EINTR)
            continue;
        // Someone else took it: the host's own waiting for its children.
        return errno == ECHILD && descriptor >= 0 && endsKept ? endRecordedFor(descriptor) : endUnknown;
    }
}

// Whether the shell without a descriptor is still there, running or ended,
// with nobody having waited for it, so that its id is still its own: its
// entry in /proc lasts exactly as long, and is not the entry of a process
// that gets the id later.
bool OpenerShell::unwaited() const
{
    return entry >= 0 && ::faccessat(entry, "stat", F_OK, 0) == 0;
}

void OpenerShell::endNow() const
{
    if (descriptor >= 0)
        ::syscall(SYS_pidfd_send_signal, descriptor, SIGKILL, nullptr, 0U);
    else if (unwaited())
        ::kill(pid, SIGKILL);
}

void OpenerShell::endAndWait() const
{
    siginfo_t info = {};
    if (descriptor >= 0)
    {
        ::syscall(SYS_pidfd_send_signal, descriptor, SIGKILL, nullptr, 0U);
        while (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(descriptor), &info, WEXITED) != 0 &&
               errno == EINTR)
            ;
        return;
    }
    // An ended shell too: nobody else may ever wait for it. Never a blocking
    // wait by id: the host may take the end first and give the id to a child
    // of its own, which the wait would then wait for.
    if (unwaited())
        ::kill(pid, SIGKILL);
    while (unwaited())
    {
        info.si_pid = 0;
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | __WALL) == 0 &&
            info.si_pid != 0)
            return;
        const timespec pause{0, 1'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

void OpenerShell::close()
{
    for (auto* held : {&descriptor, &entry})
    {
        if (*held >= 0)
            ::close(*held);
        *held = -1;
    }
}

} // namespace kelvane

#endif
