#include "Engine/Models/ModelTestSupport.h"
#include "Engine/Models/PeerProcess.h"
#include "Platform/AddressOpener.h"
#include "QuarnUI/Sources/Components/AddressNote.h"
#include "QuarnUI/Sources/Components/StaticLink.h"
#include "support/ChildProcesses.h"
#include "support/HostSignals.h"
#include "support/MessageLoop.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>

namespace
{

using namespace std::chrono_literals;

// The processes whose parent is this one, ended ones not yet waited for included.
std::set<int> childrenOfThisProcess()
{
    std::set<int> children;
    for (const auto& [pid, ended] : kelvane::test::childProcesses())
        children.insert(pid);
    return children;
}

// Children started since `before` that are still there (running or ended and never waited for)
// once `wait` has passed; none as soon as there are none.
std::set<int> childrenLeftSince(const std::set<int>& before, std::chrono::milliseconds wait)
{
    std::set<int> left;
    kelvane::test::pumpUntil(
        [&]
        {
            left.clear();
            for (const auto pid : childrenOfThisProcess())
                if (before.count(pid) == 0)
                    left.insert(pid);
            return left.empty();
        },
        wait);
    return left;
}

// The lines a stand-in program wrote, once it has written them all (the last is "end").
std::optional<juce::StringArray> completeRecord(const juce::File& record)
{
    const auto text = record.loadFileAsString();
    if (!text.endsWith("end\n"))
        return std::nullopt;
    auto lines = juce::StringArray::fromLines(text.upToLastOccurrenceOf("end\n", false, false));
    lines.removeEmptyStrings();
    return lines;
}

// A descriptor number the host holds open while it opens an address.
constexpr int hostDescriptor = 57;

// A stand-in for the desktop's opener: writes the arguments it was given, one
// a line in brackets, a line if it holds the host's descriptor, and ends. It
// uses only the shell's own commands, so it runs with nothing else on PATH.
class StandInOpener
{
public:
    explicit StandInOpener(const juce::String& name = "xdg-open") : program(folder / name)
    {
        const auto descriptor = "/proc/$$/fd/" + juce::String(hostDescriptor);
        const juce::StringArray script{
            "#!/bin/sh",
            "{",
            "  for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done",
            "  if [ -e " + descriptor + " ]; then echo 'holds the host descriptor'; fi",
            "  echo end",
            "} > '" + record().getFullPathName() + "'",
        };
        program.replaceWithText(script.joinIntoString("\n") + "\n", false, false, "\n");
        program.setExecutePermission(true);
    }

    const juce::File& get() const noexcept { return program; }
    juce::String folderPath() const { return folder.get().getFullPathName(); }
    juce::File record() const { return folder / "arguments"; }

    // The arguments of the run, once it has written them all.
    std::optional<juce::StringArray> arguments() const { return completeRecord(record()); }

private:
    kelvane::test::TemporaryFolder folder;
    juce::File program;
};

// An environment variable set for as long as this lives; the programs started meanwhile see it.
class ScopedVariable
{
public:
    ScopedVariable(const char* variableName, const juce::String& value) : name(variableName)
    {
        if (const auto* before = std::getenv(name))
            previous = juce::String(before);
        ::setenv(name, value.toRawUTF8(), 1);
    }
    ~ScopedVariable()
    {
        if (previous)
            ::setenv(name, previous->toRawUTF8(), 1);
        else
            ::unsetenv(name);
    }

private:
    const char* name;
    std::optional<juce::String> previous;
};

class ScopedPath : public ScopedVariable
{
public:
    explicit ScopedPath(const juce::String& path) : ScopedVariable("PATH", path) {}
};

// An address a shell would rewrite: spaces, quotes, a command substitution.
const juce::URL awkwardAddress("https://docs.example.com/a b/$(echo substituted)/'q'\"d\";x");

// The documentation button opens its address through the links' process-wide
// opener. A user clicks it many times in a host that stays open for days:
// each click must leave no process of the host behind, ended or not; the
// handler gets the address whole, never a shell's reading of it, and none of
// the host's open files.
TEST(AddressOpener, TheDocumentationOpenerLeavesNoChildAndPassesTheAddressWhole)
{
    {
        // The count sees an ended child that nobody has waited for.
        const auto ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        ASSERT_GT(ended, 0);
        EXPECT_TRUE(kelvane::test::pumpUntil([&] { return childrenOfThisProcess().count(ended) == 1; }));
        ::waitpid(ended, nullptr, 0);
        EXPECT_EQ(childrenOfThisProcess().count(ended), 0u);
    }

    StandInOpener standIn;
    const ScopedPath path(standIn.folderPath() + ":" + juce::String(std::getenv("PATH")));
    const auto before = childrenOfThisProcess();
    // A file of the host's, open without close-on-exec as a host's files may be.
    const auto file = ::open("/dev/null", O_RDONLY);
    ASSERT_EQ(::dup2(file, hostDescriptor), hostDescriptor);
    ::close(file);

    QuarnUI::StaticLink::defaultOpener()(awkwardAddress, {});
    ::close(hostDescriptor);

    std::optional<juce::StringArray> arguments;
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return (arguments = standIn.arguments()).has_value(); }))
        << "the stand-in opener never ran";
    EXPECT_EQ(arguments->joinIntoString("\n").toStdString(),
              ("[" + awkwardAddress.toString(true) + "]").toStdString());
    const auto left = childrenLeftSince(before, 10s);
    EXPECT_TRUE(left.empty()) << left.size() << " process(es) left behind, the first " << *left.begin();
}

// The first program found opens the address; with none found nothing starts.
TEST(AddressOpener, OpensWithTheFirstProgramFoundAndStartsNothingWithoutOne)
{
    StandInOpener standIn("opener");
    juce::File notRunnable = standIn.get().getSiblingFile("plain-file");
    notRunnable.replaceWithText("#!/bin/sh\n", false, false, "\n");
    const auto missing = standIn.get().getSiblingFile("missing").getFullPathName();
    const ScopedPath path(standIn.folderPath());

    struct Case
    {
        const char* what;
        juce::StringArray programs;
        bool opens;
    };
    const Case cases[] = {
        {"a name on PATH", {"opener"}, true},
        {"a full path after one that is missing", {missing, standIn.get().getFullPathName()}, true},
        {"past a file that cannot run", {notRunnable.getFullPathName(), "opener"}, true},
        {"no programs", {}, false},
        {"none found", {missing, "missing-too", notRunnable.getFullPathName()}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        standIn.record().deleteFile();
        const auto before = childrenOfThisProcess();
        EXPECT_EQ(kelvane::AddressOpener::open(awkwardAddress, c.programs), c.opens);
        if (c.opens)
        {
            EXPECT_TRUE(kelvane::test::pumpUntil([&] { return standIn.arguments().has_value(); }));
        }
        EXPECT_TRUE(childrenLeftSince(before, 10s).empty());
    }
    EXPECT_EQ(kelvane::AddressOpener::argumentFor(juce::URL("someone@example.com")),
              "mailto:someone@example.com");

    // A folder on PATH that is no full path names no folder: nothing is looked
    // for in whatever folder the host runs in.
    const ScopedPath relative(
        standIn.get().getParentDirectory().getRelativePathFrom(juce::File::getCurrentWorkingDirectory()));
    EXPECT_FALSE(kelvane::AddressOpener::open(awkwardAddress, {"opener"}));
}

// The stand-in browser of tests/programs (OpenerProbe): what it started with,
// as the system saw it, in a file of its own.
class Probe
{
public:
    static juce::File program()
    {
        return juce::File::getSpecialLocation(juce::File::currentExecutableFile)
            .getSiblingFile("OpenerProbe");
    }

    juce::File record() const { return folder / "probe"; }

    // The lines it wrote, once it has written them all.
    std::optional<juce::StringArray> lines() const { return completeRecord(record()); }

private:
    kelvane::test::TemporaryFolder folder;
    ScopedVariable where{"KELVANE_OPENER_PROBE_RECORD", record().getFullPathName()};
};

// The signals of a line of /proc/<pid>/status ("SigIgn:\t<hex>") as a set of bits, signal n as bit n-1.
std::uint64_t signalBits(const juce::String& line, const char* name)
{
    if (!line.startsWith(juce::String(name) + ":\t"))
        return ~std::uint64_t{0};
    return std::stoull(line.fromFirstOccurrenceOf("\t", false, false).toStdString(), nullptr, 16);
}

constexpr std::uint64_t bitOf(int signal)
{
    return std::uint64_t{1} << (signal - 1);
}

// A descriptor of the host, open without close-on-exec while this lives: one
// the host already has (made inheritable for the time), or /dev/null put there.
class InheritableDescriptor
{
public:
    explicit InheritableDescriptor(int descriptor) : fd(descriptor)
    {
        flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0)
            ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
        else if (const auto file = ::open("/dev/null", O_RDONLY); file >= 0)
        {
            ::dup2(file, fd);
            ::close(file);
        }
    }
    ~InheritableDescriptor()
    {
        if (flags >= 0)
            ::fcntl(fd, F_SETFD, flags);
        else
            ::close(fd);
    }
    bool isOpen() const { return ::fcntl(fd, F_GETFD) == 0; }

private:
    int fd;
    int flags = -1;
};

// The process the stand-in noted: its id, session and process group.
struct ProbeProcess
{
    int pid = 0, session = 0, group = 0;
};

ProbeProcess processOf(const juce::String& line)
{
    const auto words = juce::StringArray::fromTokens(line, " ", "");
    if (words.size() != 6 || words[0] != "process" || words[2] != "session" || words[4] != "group")
        return {};
    return {words[1].getIntValue(), words[3].getIntValue(), words[5].getIntValue()};
}

// The host's standard input replaced by a pipe while this lives, as a host
// run from a terminal reads its keyboard there.
class PipeAsInput
{
public:
    PipeAsInput()
    {
        saved = ::dup(0);
        if (::pipe(ends) == 0)
            ::dup2(ends[0], 0);
    }
    ~PipeAsInput()
    {
        ::dup2(saved, 0);
        ::close(saved);
        ::close(ends[0]);
        ::close(ends[1]);
    }

private:
    int saved = -1;
    int ends[2] = {-1, -1};
};

// What the stand-in browser noted when it started, and the session and
// process group of the host that clicked.
struct BrowserStart
{
    juce::StringArray lines;
    int hostSession = 0;
    int hostGroup = 0;
};

// A click in this process, as a host does it: with inheritable descriptors of
// its own, low, high and the highest it may open, a pipe as its input, and the
// host's mix of signals.
std::optional<BrowserStart> clickInThisProcess()
{
    rlimit limit{};
    EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const auto highest = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536)) - 1;
    std::vector<std::unique_ptr<InheritableDescriptor>> hostFiles;
    for (const auto fd : {3, 4, hostDescriptor, highest})
    {
        hostFiles.push_back(std::make_unique<InheritableDescriptor>(fd));
        EXPECT_TRUE(hostFiles.back()->isOpen()) << fd;
    }
    Probe probe;
    int notOpened = 0;
    {
        const PipeAsInput input;
        const kelvane::test::HostSignals host;
        EXPECT_TRUE(kelvane::AddressOpener::open(awkwardAddress, {Probe::program().getFullPathName()},
                                                 [&] { ++notOpened; }));
    }
    hostFiles.clear();
    std::optional<juce::StringArray> lines;
    if (!kelvane::test::pumpUntil([&] { return (lines = probe.lines()).has_value(); }))
        return std::nullopt;
    kelvane::test::pumpFor(200ms);
    EXPECT_EQ(notOpened, 0);
    return BrowserStart{*lines, static_cast<int>(::getsid(0)), static_cast<int>(::getpgrp())};
}

// A click in a host of its own (tests/programs/OpenerHost) with the host's mix
// of signals, in a private mount namespace in which bash stands at /bin/sh: a
// shell that, unlike Debian's dash, resets neither the signal mask nor an
// ignored SIGCHLD for the programs it runs. The reason when none can be made.
std::variant<BrowserStart, juce::String> clickWithBashAsTheShell()
{
    const juce::File bash("/bin/bash");
    if (!bash.existsAsFile())
        return juce::String("no bash at /bin/bash");
    kelvane::test::TemporaryFolder folder;
    const ScopedVariable where("KELVANE_OPENER_HOST_FOLDER", folder.get().getFullPathName());
    kelvane::test::PeerProcess host({"signals", Probe::program().getFullPathName(), bash.getFullPathName(),
                                     awkwardAddress.toString(true)},
                                    "OpenerHost");
    const auto exitCode = host.waitForExit(60s);
    const auto output = host.getOutput();
    EXPECT_EQ(exitCode, std::optional<juce::uint32>(0)) << output;
    if (!output.contains("namespace 1\n"))
        return "no private mount namespace can be made here: " + output;
    const auto number = [&](const char* name)
    { return output.fromFirstOccurrenceOf(juce::String("\n") + name + " ", false, false).getIntValue(); };
    BrowserStart start{{}, number("session"), number("group")};
    if (const auto lines = completeRecord(folder / "signals"))
        start.lines = *lines;
    return start;
}

// The browser is a new program: it starts with no signal blocked, whatever
// the thread that opened it blocks; with none of the host's handlers, and
// the end of a child not ignored even where the host ignores it (what else
// the host ignores stays ignored, as under nohup); with none of the host's
// descriptors, whether low, high or the highest the host may open; with no
// input (a text browser would read the host's terminal); and in a session and
// process group of its own, the shell's that started it, never the host's
// (Ctrl+C in the host's terminal does not reach it). All of it whatever
// /bin/sh is: also with one that passes on what it was given.
TEST(AddressOpener, TheBrowserStartsAsANewProgramWithNoneOfTheHostsSignalsFilesOrInput)
{
    ASSERT_TRUE(Probe::program().existsAsFile()) << Probe::program().getFullPathName();
    struct stat nothing = {};
    ASSERT_EQ(::stat("/dev/null", &nothing), 0);

    struct Row
    {
        const char* what;
        bool bash;
    };
    for (const auto& row : {Row{"the system's /bin/sh, in this process", false},
                            Row{"bash as /bin/sh, in a host of its own", true}})
    {
        SCOPED_TRACE(row.what);
        std::optional<BrowserStart> started;
        if (!row.bash)
            started = clickInThisProcess();
        else if (auto made = clickWithBashAsTheShell(); std::holds_alternative<BrowserStart>(made))
            started = std::get<BrowserStart>(made);
        else
        {
            kelvane::test::skipRow(row.what, std::get<juce::String>(made));
            continue;
        }
        ASSERT_TRUE(started.has_value()) << "the stand-in browser never noted its start";
        const auto& lines = started->lines;
        ASSERT_EQ(lines.size(), 7) << lines.joinIntoString("\n");
        EXPECT_EQ(lines[0], "descriptors") << "the host's files reached the browser";
        EXPECT_EQ(signalBits(lines[1], "SigBlk"), 0u) << lines[1];
        const auto ignored = signalBits(lines[2], "SigIgn"), handled = signalBits(lines[3], "SigCgt");
        EXPECT_EQ(ignored & bitOf(SIGCHLD), 0u) << "the end of a child is ignored: " << lines[2];
        EXPECT_NE(ignored & bitOf(SIGHUP), 0u) << "what the host ignores is heard: " << lines[2];
        for (const auto signal : kelvane::test::HostSignals::handled)
        {
            EXPECT_EQ(ignored & bitOf(signal), 0u) << "signal " << signal << " ignored: " << lines[2];
            EXPECT_EQ(handled & bitOf(signal), 0u) << "signal " << signal << " handled: " << lines[3];
        }
        EXPECT_EQ(lines[4], "stdin " + juce::String(static_cast<juce::uint64>(nothing.st_rdev)))
            << "the browser's input is not /dev/null";
        const auto process = processOf(lines[5]);
        ASSERT_GT(process.pid, 0) << lines[5];
        EXPECT_NE(process.session, started->hostSession) << "the browser is in the host's session";
        EXPECT_NE(process.group, started->hostGroup) << "the browser is in the host's process group";
        EXPECT_EQ(process.group, process.session) << "the browser's group is not its session's own";
        EXPECT_EQ(lines[6], "[" + awkwardAddress.toString(true) + "]");
    }
}

// Whether the system keeps a process's end for its descriptors after someone
// else has waited for it (Linux 6.15 on).
bool systemKeepsEndsForDescriptors()
{
    const auto child = ::fork();
    if (child == 0)
        ::_exit(7);
    const auto descriptor = static_cast<int>(::syscall(SYS_pidfd_open, child, 0U));
    ::waitpid(child, nullptr, 0);
    struct
    {
        std::uint64_t mask = 1U << 3;
        std::uint64_t cgroup = 0;
        std::uint32_t ids[11] = {};
        std::int32_t exitCode = 0;
    } info;
    const auto kept = descriptor >= 0 && ::ioctl(descriptor, _IOWR(0xFF, 11, decltype(info)), &info) == 0 &&
                      (info.mask & 8U) != 0;
    if (descriptor >= 0)
        ::close(descriptor);
    return kept;
}

// Debian's openers in turn: one that fails soon after it starts (as
// sensible-browser does when it finds no browser) or cannot start at all
// passes the turn to the next; one still running after the watch time has
// taken the address (a browser in the foreground), even if it fails later, and
// the rest stay unstarted. When none takes it the caller hears so once, on the
// message thread, after the call has returned. A program that ends by a
// signal, whoever sent it, has failed like one that exits in failure: the
// click still ends, in the next program or the note. No process of the host's
// is left behind either way, nor a descriptor, also in a host that ignores the
// end of its children or waits for any child in its own handler: the outcome
// stays the opener's. The same on systems that give no process descriptor
// (older kernels, a sandbox that refuses them: the programs are then watched
// by their ids), that refuse a start for want of resources, or that keep no
// end that someone else took (before Linux 6.15).
TEST(AddressOpener, EachOpenerInTurnUntilOneTakesTheAddress)
{
    EXPECT_EQ(kelvane::AddressOpener::defaultPrograms(),
              juce::StringArray({"xdg-open", "sensible-browser", "x-www-browser"}));
    kelvane::AddressOpener::setWatchTime(0);
    EXPECT_EQ(kelvane::AddressOpener::getWatchTime(), kelvane::AddressOpener::watchMilliseconds)
        << "a watch time of 0 is not the default";

    kelvane::test::TemporaryFolder folder;
    const auto script = [&](const char* name, const juce::String& body)
    {
        const auto file = folder / name;
        file.replaceWithText(body, false, false, "\n");
        file.setExecutePermission(true);
        return file.getFullPathName();
    };
    const auto fails = script("fails", "#!/bin/sh\nexit 3\n");
    const auto cannotStart = script("cannot-start", "#!/nonexistent/interpreter\n");
    const auto runsOn = script("runs-on", "#!/bin/sh\nexec sleep 8\n");
    const auto failsLate = script("fails-late", "#!/bin/sh\nsleep 2.5\nexit 3\n");
    const auto killed = script("killed", "#!/bin/sh\nkill -KILL $$\n");
    const auto missing = (folder / "missing").getFullPathName();
    const auto browser = Probe::program().getFullPathName();

    enum class Host
    {
        plain,
        ignoresChildren,
        waitsForAnyChild
    };
    using System = kelvane::AddressOpener::System;
    const System sandbox{EPERM}, noDescriptors{EINVAL, false}, noResources{EAGAIN},
        keepsNoEnds{0, true, false};
    struct Case
    {
        const char* what;
        juce::StringArray programs;
        bool browserRuns;
        bool notOpened;
        Host host = Host::plain;
        System system = {};
    };
    const Case cases[] = {
        {"the first takes it", {browser, fails}, true, false},
        {"a failing opener passes the turn", {fails, browser}, true, false},
        {"one that cannot start passes the turn", {cannotStart, browser}, true, false},
        {"all fail", {fails, cannotStart, fails}, false, true},
        {"none found", {missing}, false, true},
        {"one still running has taken it", {runsOn, browser}, false, false},
        {"one failing after the watch time has taken it", {failsLate, browser}, false, false},
        {"one killed at once passes the turn", {killed, browser}, true, false},
        {"all killed", {killed}, false, true},
        {"a host that ignores its children, the first takes it",
         {browser},
         true,
         false,
         Host::ignoresChildren},
        {"a host that ignores its children, a failing opener passes the turn",
         {fails, browser},
         true,
         false,
         Host::ignoresChildren},
        {"a host that ignores its children, all fail", {fails}, false, true, Host::ignoresChildren},
        {"a host that waits for any child, the first takes it",
         {browser},
         true,
         false,
         Host::waitsForAnyChild},
        {"a host that waits for any child, a failing opener passes the turn",
         {fails, browser},
         true,
         false,
         Host::waitsForAnyChild},
        {"a host that waits for any child, all fail", {fails, killed}, false, true, Host::waitsForAnyChild},
        {"a sandbox refuses descriptors, a failing opener passes the turn",
         {fails, browser},
         true,
         false,
         Host::plain,
         sandbox},
        {"no descriptors, a failing opener passes the turn",
         {fails, browser},
         true,
         false,
         Host::plain,
         noDescriptors},
        {"no descriptors, one still running has taken it",
         {runsOn, browser},
         false,
         false,
         Host::plain,
         noDescriptors},
        {"no descriptors, all fail", {fails, killed}, false, true, Host::plain, noDescriptors},
        {"no descriptors, a host that waits for any child, the first takes it",
         {browser},
         true,
         false,
         Host::waitsForAnyChild,
         noDescriptors},
        {"no resources, nothing starts", {browser}, false, true, Host::plain, noResources},
        {"no ends kept, a host that waits for any child, a failing opener has taken it",
         {fails, browser},
         false,
         false,
         Host::waitsForAnyChild,
         keepsNoEnds},
        {"no ends kept, a host that ignores its children, all fail",
         {fails},
         false,
         false,
         Host::ignoresChildren,
         keepsNoEnds},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const kelvane::AddressOpener::ScopedSystem system(c.system);
        // A host that takes its children's ends itself leaves the opener an
        // unknown outcome where the system keeps no record of it: the program
        // is taken to have opened the page (the host's way would make every
        // program look ended and open the page many times).
        const auto unknownOutcome =
            c.host != Host::plain &&
            (!c.system.keepsEnds || !c.system.givesDescriptors || !systemKeepsEndsForDescriptors());
        const auto browserRuns = unknownOutcome ? c.programs[0] == browser : c.browserRuns;
        const auto expectNote = !unknownOutcome && c.notOpened;
        const auto starts =
            c.programs != juce::StringArray{missing} && c.system.descriptorStartError != EAGAIN;
        Probe probe;
        const auto before = childrenOfThisProcess();
        // The host's way with the end of its children, for the whole click.
        struct sigaction previous = {}, hosts = {};
        if (c.host == Host::waitsForAnyChild)
        {
            hosts.sa_handler = [](int)
            {
                const auto saved = errno;
                while (::waitpid(-1, nullptr, WNOHANG) > 0)
                    ;
                errno = saved;
            };
            hosts.sa_flags = SA_RESTART;
        }
        else
            hosts.sa_handler = c.host == Host::ignoresChildren ? SIG_IGN : SIG_DFL;
        ::sigaction(SIGCHLD, &hosts, &previous);
        const juce::ScopeGuard restore{[&] { ::sigaction(SIGCHLD, &previous, nullptr); }};

        int notOpened = 0;
        // The watch time as it is where a program outlives it; elsewhere long
        // enough that no load on the machine makes a failing program look
        // like one that took the address.
        const auto outlivesTheWatch = c.programs.contains(runsOn) || c.programs.contains(failsLate);
        kelvane::AddressOpener::setWatchTime(outlivesTheWatch ? 0 : 60000);
        const juce::ScopeGuard watchTimeBack{[] { kelvane::AddressOpener::setWatchTime(0); }};
        const auto started = kelvane::AddressOpener::open(awkwardAddress, c.programs, [&] { ++notOpened; });
        EXPECT_EQ(notOpened, 0) << "told before the call returned";
        EXPECT_EQ(started, starts);

        if (browserRuns)
        {
            EXPECT_TRUE(kelvane::test::pumpUntil([&] { return probe.lines().has_value(); }));
        }
        if (expectNote)
        {
            EXPECT_TRUE(kelvane::test::pumpUntil([&] { return notOpened > 0; }));
        }
        // Long enough for the opener to have told whatever it had to, and for a
        // program after one still running, or one failing late, to have started if it were to.
        kelvane::test::pumpFor(
            browserRuns || expectNote ? 300ms
            : outlivesTheWatch ? std::chrono::milliseconds(kelvane::AddressOpener::watchMilliseconds) + 1000ms
                               : 500ms);
        EXPECT_EQ(notOpened, expectNote ? 1 : 0);
        EXPECT_EQ(probe.lines().has_value(), browserRuns);
        // A program that outlives the watch time runs on without its shell,
        // which was ended then: none is left by now.
        const auto left = childrenLeftSince(before, outlivesTheWatch ? 1s : 10s);
        EXPECT_TRUE(left.empty()) << left.size() << " process(es) left behind";
        EXPECT_TRUE(
            kelvane::test::pumpUntil([] { return kelvane::test::processDescriptorsOpen() == 0; }, 10s))
            << kelvane::test::processDescriptorsOpen() << " process descriptor(s) left open";
        EXPECT_EQ(kelvane::AddressOpener::programsRunning(), 0);
    }
}

// With no browser on the machine the link tells its address in a note at the
// link: selected in a read-only field, ready to copy. As a fresh machine has
// it: no opener at all, or only sensible-browser, which finds no browser.
TEST(AddressOpener, WithNoBrowserTheLinkShowsItsAddress)
{
    const juce::String address = "https://docs.example.com/docs/lumbrell/quickstart";
    struct Case
    {
        const char* what;
        const char* opener;
    };
    for (const auto& c :
         {Case{"no opener", nullptr}, Case{"an opener that finds no browser", "sensible-browser"}})
    {
        SCOPED_TRACE(c.what);
        kelvane::test::TemporaryFolder folder;
        if (c.opener != nullptr)
        {
            const auto file = folder / c.opener;
            file.replaceWithText("#!/bin/sh\necho \"Couldn't find a suitable web browser!\" >&2\nexit 1\n",
                                 false, false, "\n");
            file.setExecutePermission(true);
        }
        const ScopedPath path(folder.get().getFullPathName());
        // No load on the machine may make the failing opener look like one that took the address.
        kelvane::AddressOpener::setWatchTime(60000);
        const juce::ScopeGuard watchTimeBack{[] { kelvane::AddressOpener::setWatchTime(0); }};
        QuarnUI::StaticLink link("Docs", address);
        kelvane::test::TestWindow window(link, {100, 100, 600, 200});
        link.setBounds(120, 10, 40, 20);

        link.open();
        EXPECT_EQ(QuarnUI::AddressNote::shown(), nullptr) << "shown before anything was tried";
        ASSERT_TRUE(kelvane::test::pumpUntil([] { return QuarnUI::AddressNote::shown() != nullptr; }));
        auto* box = QuarnUI::AddressNote::shown();
        EXPECT_EQ(box->getParentComponent(), &window);
        auto* note = dynamic_cast<QuarnUI::AddressNote*>(box->getChildComponent(0));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->getText().getProps().text, QuarnUI::AddressNote::message);
        EXPECT_EQ(note->getField().getText(), address);
        EXPECT_EQ(note->getField().getHighlightedText(), address);
        EXPECT_TRUE(note->getField().isReadOnly());
        EXPECT_TRUE(window.getLocalBounds().contains(box->getBounds()));

        // A second failure shows one note, not two.
        link.open();
        ASSERT_TRUE(kelvane::test::pumpUntil([&] { return QuarnUI::AddressNote::shown() != box; }));
        const auto notes = [&]
        {
            int count = 0;
            for (auto* child : window.getChildren())
                count += dynamic_cast<juce::CallOutBox*>(child) != nullptr ? 1 : 0;
            return count;
        };
        EXPECT_TRUE(kelvane::test::pumpUntil([&] { return notes() == 1; }, 2s)) << notes() << " notes";

        // Escape closes it.
        auto* second =
            dynamic_cast<QuarnUI::AddressNote*>(QuarnUI::AddressNote::shown()->getChildComponent(0));
        ASSERT_NE(second, nullptr);
        second->getField().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
        EXPECT_TRUE(kelvane::test::pumpUntil([] { return QuarnUI::AddressNote::shown() == nullptr; }));
    }
}

// The opener's host of tests/programs (OpenerHost) run to its end: the numbers it printed by name.
std::map<juce::String, juce::int64> runHost(const juce::StringArray& modeAndOptions)
{
    kelvane::test::TemporaryFolder folder;
    const ScopedVariable where("KELVANE_OPENER_HOST_FOLDER", folder.get().getFullPathName());
    auto arguments = modeAndOptions;
    arguments.insert(1, Probe::program().getFullPathName());
    kelvane::test::PeerProcess host(arguments, "OpenerHost");
    const auto exitCode = host.waitForExit(120s);
    std::map<juce::String, juce::int64> numbers;
    EXPECT_EQ(exitCode, std::optional<juce::uint32>(0)) << host.getOutput();
    EXPECT_TRUE(host.getOutput().endsWith("end\n")) << host.getOutput();
    for (const auto& line : juce::StringArray::fromLines(host.getOutput()))
        if (const auto words = juce::StringArray::fromTokens(line, " ", ""); words.size() == 2)
            numbers[words[0]] = words[1].getLargeIntValue();
    return numbers;
}

// A click in a host with a large resident set copies none of it: the host's
// pages stay its own (writing them all again after the click faults on none,
// where a copy of the host marks every page to be copied on its next write)
// and no fork handler of the host's runs.
TEST(AddressOpener, AClickCopiesNothingOfALargeHost)
{
    auto numbers = runHost({"large"});
    ASSERT_GT(numbers["pages"], 0);
    EXPECT_LT(numbers["faults"], numbers["pages"] / 20)
        << numbers["faults"] << " of " << numbers["pages"] << " pages faulted after the click";
    EXPECT_EQ(numbers["forkHandlers"], 0);
}

// A host that reaps its orphaned descendants (a session manager, a sandbox, a
// plug-in scanner) is left no process in between: the shells are waited for
// by the opener, and a browser that ends at once by its shell. A browser that
// outlives the watch time comes to the host, as every orphan of its
// descendants does, and its end is the host's own to take.
TEST(AddressOpener, ASubreaperHostIsLeftOnlyTheBrowserThatRunsOn)
{
    auto numbers = runHost({"subreaper"});
    EXPECT_EQ(numbers.count("othersAfterWatch"), 1u);
    EXPECT_EQ(numbers["othersAfterWatch"], 0);
    EXPECT_EQ(numbers["browserIsChild"], 1);
    EXPECT_EQ(numbers["tookBrowsersEnd"], 1) << "the host's wait for the browser did not get its end";
    EXPECT_EQ(numbers.count("leftAfterBrowserEnds"), 1u);
    EXPECT_EQ(numbers["leftAfterBrowserEnds"], 0);
}

// The framework shut down while the browser runs (the last plug-in window of
// a host closed, before the host unloads the plug-in), and while the shell of
// another click has ended unseen: the opener ends and waits for the shells
// there and then, with or without process descriptors, and leaves no thread,
// descriptor or process behind; the browser runs on, no longer the host's.
TEST(AddressOpener, ShuttingDownWhileTheBrowserRunsLeavesNothing)
{
    for (const auto* descriptors : {"given", "none"})
    {
        SCOPED_TRACE(juce::String("process descriptors: ") + descriptors);
        auto numbers = runHost({"teardown", descriptors});
        EXPECT_EQ(numbers.count("watchDescriptors"), 1u);
        EXPECT_EQ(numbers["watchDescriptors"], 0);
        EXPECT_EQ(numbers.count("childrenAtShutdown"), 1u);
        EXPECT_EQ(numbers["childrenAtShutdown"], 0) << "a process of the clicks outlived the framework";
        EXPECT_EQ(numbers.count("threadsAdded"), 1u);
        EXPECT_EQ(numbers["threadsAdded"], 0) << "a thread outlived the framework";
        EXPECT_EQ(numbers.count("leftAfterBrowserEnds"), 1u);
        EXPECT_EQ(numbers["leftAfterBrowserEnds"], 0);
    }
}

// A sandbox whose filter refuses process descriptors with EPERM, as some do:
// the program is started again without one and watched by its id, and the
// click takes its turns as anywhere else.
TEST(AddressOpener, ASandboxThatRefusesProcessDescriptorsStillOpensThePage)
{
    auto numbers = runHost({"sandbox"});
    if (numbers["filtered"] != 1)
        GTEST_SKIP() << "no filter of system calls could be set up here";
    EXPECT_EQ(numbers["browserRan"], 1) << "the failing opener did not pass the turn to the browser";
    EXPECT_EQ(numbers["programsRunning"], 0);
    EXPECT_EQ(numbers["left"], 0);
}

// A host that takes every child's end itself, where a process id is used
// again at once (a process-id namespace of its own, as root may make one): the
// click's shell ends, the host takes its end, and a child of the host's own
// gets the shell's id before the message loop runs. When the loop first runs
// the watch time is up, and the host's child runs on past it; or the framework
// shuts down. The opener neither spins on the ended shell's descriptor, nor,
// with none (older kernels, a sandbox), ends the host's child or takes its end.
TEST(AddressOpener, AReusedProcessIdIsNeverTheOpenersToWaitFor)
{
    const auto unshare = juce::File("/usr/bin/unshare");
    // Root's own, or one in a user namespace where a user may make one.
    juce::StringArray namespaceCommand{unshare.getFullPathName(), "--pid", "--fork", "--mount-proc"};
    const auto namespaceFor = [&](const juce::StringArray& command, juce::String& output)
    {
        juce::ChildProcess process;
        auto arguments = namespaceCommand;
        arguments.addArray(command);
        if (!unshare.existsAsFile() ||
            !process.start(arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return std::optional<juce::uint32>();
        output = process.readAllProcessOutput();
        process.waitForProcessToFinish(120000);
        return std::optional<juce::uint32>(process.getExitCode());
    };
    juce::String output;
    if (namespaceFor({"/bin/true"}, output) != std::optional<juce::uint32>(0))
    {
        namespaceCommand.insert(1, "--map-root-user");
        namespaceCommand.insert(1, "--user");
    }
    if (namespaceFor({"/bin/true"}, output) != std::optional<juce::uint32>(0))
        GTEST_SKIP() << "no process-id namespace can be made here: " << output;

    const auto host =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("OpenerHost");
    struct Case
    {
        const char* descriptors;
        const char* then;
    };
    for (const auto& c : {Case{"given", "loop"}, Case{"none", "loop"}, Case{"given", "shutdown"},
                          Case{"none", "shutdown"}})
    {
        SCOPED_TRACE(juce::String("process descriptors: ") + c.descriptors + ", then: " + c.then);
        kelvane::test::TemporaryFolder folder;
        const ScopedVariable where("KELVANE_OPENER_HOST_FOLDER", folder.get().getFullPathName());
        const auto exitCode = namespaceFor(
            {host.getFullPathName(), "reuse", Probe::program().getFullPathName(), c.descriptors, c.then}, output);
        ASSERT_EQ(exitCode, std::optional<juce::uint32>(0)) << output;
        ASSERT_TRUE(output.endsWith("end\n")) << output;
        std::map<juce::String, juce::int64> numbers;
        for (const auto& line : juce::StringArray::fromLines(output))
            if (const auto words = juce::StringArray::fromTokens(line, " ", ""); words.size() == 2)
                numbers[words[0]] = words[1].getLargeIntValue();
        if (numbers["chosenIds"] != 1 || numbers["reused"] != 1)
            GTEST_SKIP() << "the namespace gave the host's child another id (no ns_last_pid): " << output;
        if (juce::String(c.then) == "loop")
        {
            EXPECT_LT(numbers["cpuMilliseconds"], 300) << "the message thread spun for a second";
        }
        EXPECT_EQ(numbers["ownChildsEnd"], 42) << "the host's own child was ended, or its end taken from it";
        EXPECT_EQ(numbers["programsRunning"], 0);
    }
}

} // namespace
