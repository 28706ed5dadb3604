// A host for the address opener's tests, in a process of its own, for what a
// test must not do to the test program: hold a large resident set, install a
// fork handler, become the reaper of its descendants, shut the framework down,
// take its children's ends itself and give a child a process id of its choice.
// It clicks through kelvane::AddressOpener with the stand-in browser
// (OpenerProbe) and prints what it saw, one "<name> <number>" a line, then "end".
//
//   OpenerHost large <probe>      256 MB written before the click and again after:
//                                 "pages", "faults" (minor faults of the second
//                                 writing), "forkHandlers" (the host's fork
//                                 handlers that ran)
//   OpenerHost subreaper <probe>  the reaper of its descendants, two clicks: a
//                                 browser that stays, one that ends at once;
//                                 "othersAfterWatch" (processes of its own other
//                                 than the browser that stays, ended ones
//                                 included, once the watch time is up),
//                                 "browserIsChild" (the browser that stays is
//                                 its child then), "tookBrowsersEnd" (its own
//                                 wait for that browser got its end),
//                                 "leftAfterBrowserEnds"
//   OpenerHost teardown <probe> <descriptors>
//                                 the opener given process descriptors or not
//                                 ("given", "none"); the framework shut down
//                                 while a browser runs and the shell of a
//                                 second click has ended unwatched:
//                                 "watchDescriptors" left open after it,
//                                 "childrenAtShutdown" (its children right after
//                                 it), "threadsAdded" (threads more than before
//                                 the framework started), "leftAfterBrowserEnds"
//   OpenerHost reuse <probe> <descriptors> <then>
//                                 run as the first process of a process-id
//                                 namespace of its own, a host that takes every
//                                 child's end itself, in its own time; the
//                                 opener given process descriptors or not
//                                 ("given", "none"): a click whose program
//                                 fails; the host takes the end of the click's
//                                 shell, and a child of its own, asked to get
//                                 the shell's id, runs on, before the message
//                                 loop runs; then ("loop") the loop first runs
//                                 once the watch time is up, or ("shutdown")
//                                 the framework shuts down. "chosenIds" (the
//                                 namespace gives a process the id asked for),
//                                 "reused" (its child got the shell's id),
//                                 "cpuMilliseconds" (the process's processor
//                                 time while the loop runs for a second),
//                                 "ownChildsEnd" (the exit code the host got for
//                                 its own child, -1 for none or a signal),
//                                 "programsRunning" (left to the opener)
//   OpenerHost sandbox <probe>    under a sandbox's filter that refuses a start
//                                 asking for a process descriptor, and the
//                                 opening of one, with EPERM: a click with an
//                                 opener that fails, then the browser;
//                                 "filtered" (the filter is in place),
//                                 "browserRan", "programsRunning", "left"
//                                 (processes of its own after the click)
//   OpenerHost signals <probe> <shell> <address>
//                                 in a private mount namespace of its own in
//                                 which <shell> stands at /bin/sh (the
//                                 machine's is never touched), a host's mix of
//                                 signals (support/HostSignals.h) and a click
//                                 with the stand-in and the address; "namespace"
//                                 (1 when made; a line "reason ..." otherwise),
//                                 "session" and "group" (its own), then the
//                                 stand-in's record "signals"
//
// The stand-in's record goes to files beside it in KELVANE_OPENER_HOST_FOLDER.

#include "Platform/AddressOpener.h"
#include "support/ChildProcesses.h"
#include "support/HostSignals.h"
#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <pthread.h>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace
{

using namespace std::chrono_literals;

const juce::URL address("https://docs.example.com/docs/lumbrell/quickstart");

std::string recordOf(const char* name)
{
    return (std::filesystem::path(std::getenv("KELVANE_OPENER_HOST_FOLDER")) / name).string();
}

// The stand-in's process id once its record is whole, or 0.
int probeProcess(const std::string& record)
{
    std::ifstream file(record);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    const auto at = text.find("\nprocess ");
    if (text.size() < 4 || text.compare(text.size() - 4, 4, "end\n") != 0 || at == std::string::npos)
        return 0;
    return std::atoi(text.c_str() + at + 9);
}

// Clicks with the stand-in and runs the message loop until it has noted its start; its process id.
int clickAndWait(const std::string& probe, const char* recordName, bool stays)
{
    const auto record = recordOf(recordName);
    ::setenv("KELVANE_OPENER_PROBE_RECORD", record.c_str(), 1);
    if (stays)
        ::setenv("KELVANE_OPENER_PROBE_STAY", "1", 1);
    else
        ::unsetenv("KELVANE_OPENER_PROBE_STAY");
    kelvane::AddressOpener::open(address, {juce::String(probe)});
    int pid = 0;
    kelvane::test::pumpUntil([&] { return (pid = probeProcess(record)) != 0; });
    return pid;
}

std::atomic<int> forkHandlersRun{0};

int large(const std::string& probe)
{
    const size_t size = 256u << 20;
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    auto* memory =
        static_cast<char*>(::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (memory == MAP_FAILED)
        return 2;
    // Pages of the base size, so a fault is a page whatever the system's huge-page setting.
    ::madvise(memory, size, MADV_NOHUGEPAGE);
    std::memset(memory, 1, size);
    ::pthread_atfork([] { ++forkHandlersRun; }, [] { ++forkHandlersRun; }, [] { ++forkHandlersRun; });

    juce::ScopedJuceInitialiser_GUI framework;
    ::setenv("KELVANE_OPENER_PROBE_RECORD", recordOf("large").c_str(), 1);
    kelvane::AddressOpener::open(address, {juce::String(probe)});

    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    for (size_t at = 0; at < size; at += page)
        memory[at] = 2;
    ::getrusage(RUSAGE_SELF, &after);
    kelvane::test::pumpUntil([] { return kelvane::test::childProcesses().empty(); });

    std::cout << "pages " << size / page << "\nfaults " << after.ru_minflt - before.ru_minflt
              << "\nforkHandlers " << forkHandlersRun.load() << "\n";
    return 0;
}

int subreaper(const std::string& probe)
{
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
        return 2;
    juce::ScopedJuceInitialiser_GUI framework;
    const auto stays = clickAndWait(probe, "stays", true);
    clickAndWait(probe, "ends", false);
    if (stays == 0)
        return 3;

    // Once the watch time is up, the shells are gone and the browser that
    // stays has come to this process, as every orphan of its descendants does.
    const auto onlyTheBrowser = []
    {
        const auto found = kelvane::test::childProcesses();
        return found.size() == 1 ? found.begin()->first : 0;
    };
    kelvane::test::pumpUntil([&] { return onlyTheBrowser() == stays; }, 10s);
    auto others = kelvane::test::childProcesses();
    std::cout << "browserIsChild " << others.count(stays) << "\n";
    others.erase(stays);
    std::cout << "othersAfterWatch " << others.size() << "\n";

    // Its end is the host's own to take.
    ::kill(stays, SIGTERM);
    int status = 0;
    const auto took = ::waitpid(stays, &status, 0) == stays && WIFSIGNALED(status);
    std::cout << "tookBrowsersEnd " << (took ? 1 : 0) << "\n";
    kelvane::test::pumpFor(100ms);
    std::cout << "leftAfterBrowserEnds " << kelvane::test::childProcesses().size() << "\n";
    return 0;
}

int threads()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

int teardown(const std::string& probe, const std::string& descriptors)
{
    // The thread sanitizer's runtime starts a thread of its own with the process's first.
    std::thread([] {}).join();
    const auto threadsBefore = threads();
    int stays = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        std::optional<kelvane::AddressOpener::ScopedSystem> system;
        if (descriptors == "none")
            system.emplace(kelvane::AddressOpener::System{EINVAL, false});
        stays = clickAndWait(probe, "stays", true);
        // A click whose shell ends before the message loop has looked at it.
        const auto before = kelvane::test::childProcesses();
        ::setenv("KELVANE_OPENER_PROBE_RECORD", recordOf("ends").c_str(), 1);
        ::unsetenv("KELVANE_OPENER_PROBE_STAY");
        kelvane::AddressOpener::open(address, {juce::String(probe)});
        const auto endedUnwatched = [&]
        {
            for (const auto& [pid, ended] : kelvane::test::childProcesses())
                if (ended && before.count(pid) == 0)
                    return true;
            return false;
        };
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!endedUnwatched() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        if (!endedUnwatched())
            return 7;
    }
    if (stays == 0)
        return 3;
    std::cout << "watchDescriptors " << kelvane::test::processDescriptorsOpen() << "\n";
    std::cout << "childrenAtShutdown " << kelvane::test::childProcesses().size() << "\n";
    std::cout << "threadsAdded " << threads() - threadsBefore << "\n";

    ::kill(stays, SIGTERM);
    // No message loop now: nothing of the opener's may wait for the browser.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!kelvane::test::childProcesses().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    std::cout << "leftAfterBrowserEnds " << kelvane::test::childProcesses().size() << "\n";
    return 0;
}

double processorMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The id the namespace gives the next process asked for.
void askForId(pid_t id)
{
    std::ofstream last("/proc/sys/kernel/ns_last_pid");
    last << id - 1 << std::flush;
}

// Whether the namespace gives a new process the id asked for.
bool givesChosenIds()
{
    pid_t last = 0;
    std::ifstream("/proc/sys/kernel/ns_last_pid") >> last;
    const auto wanted = last + 100;
    askForId(wanted);
    const auto child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child == wanted;
}

// The wait status of the host's child, taken by the host once it has ended,
// or -1 where someone else took it.
int takeEnd(pid_t child)
{
    int status = 0;
    return ::waitpid(child, &status, 0) == child ? status : -1;
}

int reuse(const std::string& probe, const std::string& descriptors, const std::string& then)
{
    if (::getpid() != 1)
        return 4;
    std::cout << "chosenIds " << (givesChosenIds() ? 1 : 0) << "\n";
    const auto start = std::chrono::steady_clock::now();
    std::optional<juce::ScopedJuceInitialiser_GUI> framework(std::in_place);
    std::optional<kelvane::AddressOpener::ScopedSystem> system;
    if (descriptors == "none")
        system.emplace(kelvane::AddressOpener::System{EINVAL, false});
    ::setenv("KELVANE_OPENER_PROBE_RECORD", recordOf("fails").c_str(), 1);
    ::setenv("KELVANE_OPENER_PROBE_EXIT", "3", 1);
    if (!kelvane::AddressOpener::open(address, {juce::String(probe)}))
        return 5;
    // The host's only child is the click's shell: the host takes its end.
    pid_t shell = 0;
    for (int status = 0; shell <= 0 && std::chrono::steady_clock::now() < start + 10s;)
        if ((shell = ::waitpid(-1, &status, WNOHANG)) <= 0)
            std::this_thread::sleep_for(1ms);
    if (shell <= 0)
        return 6;

    // A child of the host's own asked to get that id, which runs past the
    // watch time (the loop) or the shutdown.
    askForId(shell);
    const auto lifetime = then == "loop" ? 3s : 1s;
    const auto own = ::fork();
    if (own == 0)
    {
        std::this_thread::sleep_for(lifetime);
        ::_exit(42);
    }
    std::cout << "reused " << (own == shell ? 1 : 0) << "\n";

    if (then == "shutdown")
    {
        system.reset();
        framework.reset();
    }
    else
    {
        // The opener's first look comes once the watch time is up.
        std::this_thread::sleep_until(
            start + std::chrono::milliseconds(kelvane::AddressOpener::getWatchTime()) + 100ms);
        const auto before = processorMilliseconds();
        kelvane::test::pumpFor(1s);
        std::cout << "cpuMilliseconds " << static_cast<int>(processorMilliseconds() - before) << "\n";
        // Past the child's end: the loop runs on meanwhile, as a host's does.
        kelvane::test::pumpFor(std::chrono::duration_cast<std::chrono::milliseconds>(
            start + lifetime + 500ms - std::chrono::steady_clock::now()));
    }
    const auto status = takeEnd(own);
    std::cout << "ownChildsEnd " << (status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1) << "\n";
    std::cout << "programsRunning " << kelvane::AddressOpener::programsRunning() << "\n";
    return 0;
}

// A sandbox's filter: a start that asks for a process descriptor, and the
// opening of one, refused with EPERM; the newer start call refused as unknown,
// so that the C library's thread starts fall back to the older one.
bool refuseProcessDescriptors()
{
#if defined(__x86_64__)
    constexpr __u32 architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr __u32 architecture = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    constexpr __u32 askForDescriptor = 0x00001000; // CLONE_PIDFD
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, architecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pidfd_open, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 3),
        // The flags' lower half, on the little-endian machines above.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, askForDescriptor, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0 &&
           ::syscall(__NR_pidfd_open, ::getpid(), 0U) == -1 && errno == EPERM;
}

int sandbox(const std::string& probe)
{
    const auto filtered = refuseProcessDescriptors();
    std::cout << "filtered " << (filtered ? 1 : 0) << "\n";
    if (!filtered)
        return 0;
    juce::ScopedJuceInitialiser_GUI framework;
    const auto record = recordOf("sandbox");
    ::setenv("KELVANE_OPENER_PROBE_RECORD", record.c_str(), 1);
    kelvane::AddressOpener::open(address, {"/bin/false", juce::String(probe)});
    std::cout << "browserRan "
              << (kelvane::test::pumpUntil([&] { return probeProcess(record) != 0; }, 10s) ? 1 : 0) << "\n";
    kelvane::test::pumpUntil([] { return kelvane::AddressOpener::programsRunning() == 0; }, 10s);
    std::cout << "programsRunning " << kelvane::AddressOpener::programsRunning() << "\n";
    kelvane::test::pumpUntil([] { return kelvane::test::childProcesses().empty(); }, 10s);
    std::cout << "left " << kelvane::test::childProcesses().size() << "\n";
    return 0;
}

bool writeTo(const char* path, const std::string& text)
{
    std::ofstream file(path);
    file << text << std::flush;
    return static_cast<bool>(file);
}

// Makes a private mount namespace of this process's own in which `shell`
// stands at /bin/sh: a user namespace too where the user may make no mount
// namespace alone. Every mount is made private before anything is mounted, so
// nothing reaches the machine's. Empty when made, the reason otherwise.
std::string shellInPrivateNamespace(const std::string& shell)
{
    const auto uid = ::getuid();
    const auto gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0)
    {
        const std::string alone = std::strerror(errno);
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return "no mount namespace (" + alone + "), nor one in a user namespace (" +
                   std::strerror(errno) + ")";
        if (!writeTo("/proc/self/setgroups", "deny") ||
            !writeTo("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeTo("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return "the user namespace's ids cannot be mapped";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("the namespace's mounts cannot be made private: ") + std::strerror(errno);
    if (::mount(shell.c_str(), "/bin/sh", nullptr, MS_BIND, nullptr) != 0)
        return "cannot mount " + shell + " at /bin/sh: " + std::strerror(errno);
    struct stat standing = {}, wanted = {};
    if (::stat("/bin/sh", &standing) != 0 || ::stat(shell.c_str(), &wanted) != 0 ||
        standing.st_dev != wanted.st_dev || standing.st_ino != wanted.st_ino)
        return "/bin/sh is still the machine's";
    return {};
}

int signals(const std::string& probe, const std::string& shell, const std::string& address)
{
    if (const auto reason = shellInPrivateNamespace(shell); !reason.empty())
    {
        std::cout << "namespace 0\nreason " << reason << "\n";
        return 0;
    }
    std::cout << "namespace 1\n";
    const kelvane::test::HostSignals host;
    juce::ScopedJuceInitialiser_GUI framework;
    const auto record = recordOf("signals");
    ::setenv("KELVANE_OPENER_PROBE_RECORD", record.c_str(), 1);
    if (!kelvane::AddressOpener::open(juce::URL(juce::String(address)), {juce::String(probe)}))
        return 5;
    kelvane::test::pumpUntil([&] { return probeProcess(record) != 0; }, 10s);
    std::cout << "session " << ::getsid(0) << "\ngroup " << ::getpgrp() << "\n";
    kelvane::test::pumpUntil([] { return kelvane::AddressOpener::programsRunning() == 0; }, 10s);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || std::getenv("KELVANE_OPENER_HOST_FOLDER") == nullptr)
        return 2;
    const std::string mode = argv[1], probe = argv[2];
    const auto result = mode == "large"                   ? large(probe)
                        : mode == "subreaper"             ? subreaper(probe)
                        : mode == "teardown" && argc == 4 ? teardown(probe, argv[3])
                        : mode == "reuse" && argc == 5    ? reuse(probe, argv[3], argv[4])
                        : mode == "sandbox"               ? sandbox(probe)
                        : mode == "signals" && argc == 5  ? signals(probe, argv[3], argv[4])
                                                          : 2;
    std::cout << "end" << std::endl;
    return result;
}
