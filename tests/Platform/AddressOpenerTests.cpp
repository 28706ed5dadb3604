#include "Engine/Models/ModelTestSupport.h"
#include "Platform/AddressOpener.h"
#include "QuarnUI/Sources/Components/StaticLink.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using namespace std::chrono_literals;

// The processes whose parent is this one, ended ones not yet waited for included.
std::set<int> childrenOfThisProcess()
{
    std::set<int> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
    {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string stat;
        try
        {
            std::ifstream file(entry.path() / "stat");
            stat.assign(std::istreambuf_iterator<char>(file), {});
        }
        catch (const std::exception&) // the process ended while being read
        {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const auto nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(nameEnd + 1));
        std::string state;
        int parent = 0;
        if (rest >> state >> parent && parent == static_cast<int>(::getpid()))
            children.insert(std::stoi(name));
    }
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
    std::optional<juce::StringArray> arguments() const
    {
        const auto text = record().loadFileAsString();
        if (!text.endsWith("end\n"))
            return std::nullopt;
        auto lines = juce::StringArray::fromLines(text.upToLastOccurrenceOf("end\n", false, false));
        lines.removeEmptyStrings();
        return lines;
    }

private:
    kelvane::test::TemporaryFolder folder;
    juce::File program;
};

class ScopedPath
{
public:
    explicit ScopedPath(const juce::String& path) : previous(std::getenv("PATH"))
    {
        ::setenv("PATH", path.toRawUTF8(), 1);
    }
    ~ScopedPath() { ::setenv("PATH", previous.toRawUTF8(), 1); }

private:
    juce::String previous;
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

    QuarnUI::StaticLink::defaultOpener()(awkwardAddress);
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
            EXPECT_TRUE(kelvane::test::pumpUntil([&] { return standIn.arguments().has_value(); }));
        EXPECT_TRUE(childrenLeftSince(before, 10s).empty());
    }
    EXPECT_EQ(kelvane::AddressOpener::argumentFor(juce::URL("someone@example.com")),
              "mailto:someone@example.com");
}

} // namespace
