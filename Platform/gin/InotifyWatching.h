#pragma once

#include "Platform/gin/WatchClient.h"

#if JUCE_LINUX

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

struct inotify_event;

namespace gin
{

// The kernel's watching for the watching service: one inotify instance that
// watches every folder a client asked for and every folder and link on the
// way to it, and the wake descriptor that ends its wait early. Everything but
// waitForEvents is called with the service's lock held.
class InotifyWatching
{
public:
    struct Failure
    {
        const char* call;
        int error;
    };

    // Told, with the service's lock held, when the watching has to be given
    // up: the call that failed and its error.
    using GiveUp = std::function<void(const char* call, int error)>;

    InotifyWatching(const FileSystemWatcher::NativeCalls& calls, juce::CriticalSection& serviceLock,
                    GiveUp giveUp);
    ~InotifyWatching();

    InotifyWatching(const InotifyWatching&) = delete;
    InotifyWatching& operator=(const InotifyWatching&) = delete;

    // Sets up the instance and the wake descriptor; on failure, which call
    // failed, with nothing left open.
    std::optional<Failure> open();

    bool isWatching() const { return watching; }
    bool holdsDescriptors() const { return inotifyFd >= 0; }

    // Stops watching for good and removes every watch. The descriptors stay
    // open until close(), on the thread that waits on them.
    void stop();
    void close();

    void wake();

    // Brings the watches in line with the folders the clients ask for and
    // what exists now, and owes each client what a folder that has just got
    // a new content watch holds: it has come back, and what it holds may be
    // new. The caller's own new folder is left to the caller. A folder whose
    // watch moved (see handle) and that is back at its path with the same
    // watch, moved away and straight back, owes what it holds too.
    void rearm(const WatchClients& clients, const WatchClient* caller = nullptr,
               const juce::File& callersFolder = {}, const std::set<int>& moved = {});

    // Without the lock: waits up to the timeout for events or a wake, and
    // turns the events into notices owed to the clients.
    void waitForEvents(int timeout, const WatchClients& clients);

private:
    // One watch the service needs: a folder on a path, followed through
    // links, or a link on a path itself.
    struct Key
    {
        juce::String path;
        bool link = false;

        bool operator<(const Key& other) const
        {
            return path != other.path ? path < other.path : link < other.link;
        }
        bool operator==(const Key& other) const { return path == other.path && link == other.link; }
    };

    struct Watch
    {
        std::vector<Key> keys;
        std::uint32_t mask = 0;
    };

    using Needed = std::map<Key, std::uint32_t>;

    WantedFolders wantedFolders(const WatchClients& clients) const;
    Needed neededWatches(const WantedFolders& wanted, std::set<juce::String>& way) const;
    void walk(const juce::File& path, bool asked, int depth, Needed& needed,
              std::set<juce::String>& way) const;
    std::map<juce::String, int> contentWatches(const WantedFolders& wanted) const;
    bool apply(const Needed& needed, const WantedFolders& wanted);
    void removeEveryWatch();
    void handle(const inotify_event& event, const WantedFolders& wanted, bool& rearmNeeded,
                std::set<int>& moved);
    void readEvents(const WatchClients& clients);
    void failWithLock(const char* call, int error);

    const FileSystemWatcher::NativeCalls calls;
    juce::CriticalSection& lock;
    const GiveUp giveUp;
    int inotifyFd = -1;
    int wakeFd = -1;
    bool watching = false;
    std::map<Key, int> descriptors;
    std::map<int, Watch> watches;
    // Every path on the way to the folders asked for, as the last look found.
    std::set<juce::String> wayPaths;
};

} // namespace gin

#endif
