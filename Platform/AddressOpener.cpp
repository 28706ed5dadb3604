#include "Platform/AddressOpener.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX
#include "Platform/OpenerWatch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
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
        const auto shell =
            OpenerShell::start(program, click->argument, click->highestDescriptor, systemInUse);
        if (!shell.started())
            continue;
        OpenerWatch::watch(shell, OpenerWatch::Clock::now() + click->watchTime,
                           [click](int status, bool watchTimeUp)
                           {
                               const auto tookIt = watchTimeUp || status == OpenerShell::endUnknown ||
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
    return OpenerWatch::count();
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
