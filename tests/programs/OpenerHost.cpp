// A host for the address opener's tests, in a process of its own, for what a
// test must not do to the test program: hold a large resident set, install a
// fork handler, become the reaper of its descendants, shut the framework down.
// It clicks through kelvane::AddressOpener with the stand-in browser
// (OpenerProbe) and prints what it saw, one "<name> <number>" a line, then "end".
//
//   OpenerHost large <probe>      256 MB written before the click and again after:
//                                 "pages", "faults" (minor faults of the second
//                                 writing), "forkHandlers" (the host's fork
//                                 handlers that ran)
//   OpenerHost subreaper <probe>  the reaper of its descendants, two clicks: a
//                                 browser that stays, one that ends at once;
//                                 "othersAfterClicks" (processes of its own
//                                 other than the browser that stays, ended ones
//                                 included), "leftAfterBrowserEnds"
//   OpenerHost teardown <probe>   the framework shut down while the browser runs:
//                                 "watchDescriptors" left open after it,
//                                 "leftAfterBrowserEnds"
//
// The stand-in's record goes to files beside it in KELVANE_OPENER_HOST_FOLDER.

#include "Platform/AddressOpener.h"
#include "support/ChildProcesses.h"
#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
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

    const auto others = [&]
    {
        auto found = kelvane::test::childProcesses();
        found.erase(stays);
        return found.size();
    };
    // Until whatever ends of the clicks has ended and been waited for: a
    // process in between and the browser that ended at once.
    kelvane::test::pumpUntil([&] { return others() == 0; }, 10s);
    std::cout << "othersAfterClicks " << others() << "\n";

    ::kill(stays, SIGTERM);
    kelvane::test::pumpUntil([] { return kelvane::test::childProcesses().empty(); }, 10s);
    std::cout << "leftAfterBrowserEnds " << kelvane::test::childProcesses().size() << "\n";
    return 0;
}

// Descriptors of this process that watch a process.
int watchDescriptors()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error).string().find("pidfd") != std::string::npos)
            ++count;
    }
    return count;
}

int teardown(const std::string& probe)
{
    int stays = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        stays = clickAndWait(probe, "stays", true);
    }
    if (stays == 0)
        return 3;
    std::cout << "watchDescriptors " << watchDescriptors() << "\n";

    ::kill(stays, SIGTERM);
    // No message loop now: whatever waits for the browser does so on its own.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!kelvane::test::childProcesses().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    std::cout << "leftAfterBrowserEnds " << kelvane::test::childProcesses().size() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || std::getenv("KELVANE_OPENER_HOST_FOLDER") == nullptr)
        return 2;
    const std::string mode = argv[1], probe = argv[2];
    const auto result = mode == "large"       ? large(probe)
                        : mode == "subreaper" ? subreaper(probe)
                        : mode == "teardown"  ? teardown(probe)
                                              : 2;
    std::cout << "end" << std::endl;
    return result;
}
