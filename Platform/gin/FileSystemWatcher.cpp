#include "Platform/gin/FileSystemWatcher.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include <sys/stat.h>

#if JUCE_LINUX
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace gin
{

// Collects notices from the watching service and hands them to the listeners
// on the message thread, one batch per delivery. A queued delivery keeps it
// alive, so the watcher may go before the queue is worked through.
class FileSystemWatcher::Delivery : public std::enable_shared_from_this<Delivery>
{
public:
    void post(const juce::Array<Notice>& notices)
    {
        if (notices.isEmpty())
            return;

        bool queue = false;
        {
            const std::lock_guard<std::mutex> guard(pendingMutex);
            if (!open)
                return;
            for (const auto& notice : notices)
                pending.addIfNotAlreadyThere(notice);
            queue = !queued;
            queued = true;
        }
        if (queue)
            juce::MessageManager::callAsync([self = shared_from_this()] { self->deliver(); });
    }

    void add(Listener* listener)
    {
        const std::lock_guard<std::recursive_mutex> guard(deliveryMutex);
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back(listener);
    }

    // Waits for a delivery under way on another thread; afterwards the
    // listener hears nothing more.
    void remove(Listener* listener)
    {
        const std::lock_guard<std::recursive_mutex> guard(deliveryMutex);
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }

    // The watcher goes: a delivery under way stops after the listener it is
    // calling, one on another thread is waited for, and nothing queued is
    // delivered.
    void close()
    {
        {
            const std::lock_guard<std::mutex> guard(pendingMutex);
            open = false;
            pending.clear();
        }
        const std::lock_guard<std::recursive_mutex> guard(deliveryMutex);
        listeners.clear();
    }

private:
    void deliver()
    {
        juce::Array<Notice> batch;
        {
            const std::lock_guard<std::mutex> guard(pendingMutex);
            batch.swapWith(pending);
            queued = false;
        }

        const std::lock_guard<std::recursive_mutex> guard(deliveryMutex);
        juce::Array<juce::File> folders;
        for (const auto& notice : batch)
            folders.addIfNotAlreadyThere(notice.folder);

        for (const auto& folder : folders)
        {
            call([&folder](Listener& l) { l.folderChanged(folder); });
            for (const auto& notice : batch)
                if (notice.folder == folder)
                    call([&notice](Listener& l) { l.fileChanged(notice.file, notice.event); });
        }
    }

    // The listeners of now, each unless removed by an earlier one, and none
    // once the watcher is going. With the delivery lock held.
    template <typename Callback> void call(Callback&& callback)
    {
        const auto now = listeners;
        for (auto* listener : now)
        {
            if (!isOpen())
                return;
            if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
                callback(*listener);
        }
    }

    bool isOpen()
    {
        const std::lock_guard<std::mutex> guard(pendingMutex);
        return open;
    }

    std::mutex pendingMutex;
    juce::Array<Notice> pending;
    bool queued = false;
    bool open = true;
    // Held while listeners are called; taken again by a listener that
    // removes itself or ends the watcher.
    std::recursive_mutex deliveryMutex;
    std::vector<Listener*> listeners;
};

namespace
{

using Notice = FileSystemWatcher::Notice;
using Clock = std::chrono::steady_clock;

struct FileOrder
{
    bool operator()(const juce::File& a, const juce::File& b) const
    {
        return a.getFullPathName() < b.getFullPathName();
    }
};

// What tells two versions of a file apart when nobody reported the change:
// which file it is, its size, and its times to the nanosecond. A save that
// renames a new file over the old one within the same second as the last
// often keeps the size, and the inode numbers alternate between two values;
// the times still differ.
struct Stamp
{
    juce::uint64 device = 0;
    juce::uint64 inode = 0;
    juce::int64 size = 0;
    juce::int64 modifiedSeconds = 0;
    juce::int64 modifiedNanoseconds = 0;
    juce::int64 changedSeconds = 0;
    juce::int64 changedNanoseconds = 0;

    bool operator==(const Stamp&) const = default;
};

std::optional<Stamp> stampOf(const juce::File& file)
{
    struct stat info
    {
    };
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return std::nullopt;
#if JUCE_MAC || JUCE_IOS
    const auto& modified = info.st_mtimespec;
    const auto& changed = info.st_ctimespec;
#else
    const auto& modified = info.st_mtim;
    const auto& changed = info.st_ctim;
#endif
    return Stamp{static_cast<juce::uint64>(info.st_dev),     static_cast<juce::uint64>(info.st_ino),
                 static_cast<juce::int64>(info.st_size),     static_cast<juce::int64>(modified.tv_sec),
                 static_cast<juce::int64>(modified.tv_nsec), static_cast<juce::int64>(changed.tv_sec),
                 static_cast<juce::int64>(changed.tv_nsec)};
}

using Snapshot = std::map<juce::String, Stamp>;

// A folder that does not exist is an empty one, so its files appear as
// created once it is made.
Snapshot takeSnapshot(const juce::File& folder)
{
    Snapshot snapshot;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        if (const auto stamp = stampOf(entry.getFile()))
            snapshot[entry.getFile().getFileName()] = *stamp;
    return snapshot;
}

void compare(const juce::File& folder, const Snapshot& before, const Snapshot& after,
             juce::Array<Notice>& notices)
{
    for (const auto& [name, stamp] : after)
    {
        const auto old = before.find(name);
        if (old == before.end())
            notices.add({folder, folder.getChildFile(name), FileSystemWatcher::fileCreated});
        else if (!(old->second == stamp))
            notices.add({folder, folder.getChildFile(name), FileSystemWatcher::fileUpdated});
    }
    for (const auto& entry : before)
        if (after.find(entry.first) == after.end())
            notices.add({folder, folder.getChildFile(entry.first), FileSystemWatcher::fileDeleted});
}

// What a folder owes its listeners after a time in which changes may have
// gone unseen: every file in it, as updated.
juce::Array<Notice> everyFileIn(const juce::File& folder)
{
    juce::Array<Notice> notices;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        notices.add({folder, entry.getFile(), FileSystemWatcher::fileUpdated});
    return notices;
}

// The one watching service of the process. Every watcher is a client with its
// own folders and delivery. On Linux one inotify instance, read by the
// service's one thread, watches every folder that any client asked for, and
// every folder on the way to it; clients that asked for polling, and all of
// them once the kernel's watching has failed, are looked at by the same
// thread. When no thread can be started, the looks run on the message thread.
class WatchService final : private juce::Thread
{
public:
    struct Client
    {
        Client(FileSystemWatcher::Delivery& d, bool p) : delivery(d), polled(p) {}

        FileSystemWatcher::Delivery& delivery;
        const bool polled;
        juce::Array<juce::File> folders;
        // The last look at each folder, while the client is looked at.
        std::map<juce::File, Snapshot, FileOrder> snapshots;
        Clock::time_point nextLook;
        // Collected under the service's lock, posted together.
        juce::Array<Notice> owed;
    };

    // The service, made by the first user; the last to release it ends it.
    // A service is ended before the next is made, so there is never more
    // than one.
    static WatchService& acquire()
    {
        const std::lock_guard<std::mutex> guard(registryMutex());
        auto& registry = theRegistry();
        if (registry.service == nullptr)
            registry.service = new WatchService();
        ++registry.users;
        return *registry.service;
    }

    static void release()
    {
        const std::lock_guard<std::mutex> guard(registryMutex());
        auto& registry = theRegistry();
        if (--registry.users == 0)
        {
            delete registry.service;
            registry.service = nullptr;
        }
    }

    Client* join(FileSystemWatcher::Delivery& delivery, bool polled)
    {
        const juce::ScopedLock sl(lock);
        clients.push_back(std::make_unique<Client>(delivery, polled));
        auto* client = clients.back().get();
        client->nextLook = Clock::now() + intervalFor(*client);
        wake();
        return client;
    }

    void leave(Client* client)
    {
        const juce::ScopedLock sl(lock);
        const auto wasWatching = !client->folders.isEmpty();
        clients.erase(std::find_if(clients.begin(), clients.end(),
                                   [client](const auto& c) { return c.get() == client; }));
        if (wasWatching)
            rearmAndReport(nullptr, {});
    }

    void addFolder(Client* client, const juce::File& folder)
    {
        const juce::ScopedLock sl(lock);
        if (client->folders.contains(folder))
            return;
        client->folders.add(folder);
        if (isLookedAt(*client))
            client->snapshots[folder] = takeSnapshot(folder);
        // The caller reads what the new folder holds itself; others that came
        // back meanwhile owe their files.
        rearmAndReport(client, folder);
    }

    void removeFolder(Client* client, const juce::File& folder)
    {
        const juce::ScopedLock sl(lock);
        if (!client->folders.contains(folder))
            return;
        client->folders.removeFirstMatchingValue(folder);
        client->snapshots.erase(folder);
        rearmAndReport(nullptr, {});
    }

    juce::Array<juce::File> foldersOf(const Client* client) const
    {
        const juce::ScopedLock sl(lock);
        return client->folders;
    }

private:
    WatchService()
        : juce::Thread("Folder watcher")
#if JUCE_LINUX
          ,
          calls(FileSystemWatcher::nativeCalls())
#endif
    {
#if JUCE_LINUX
        inotifyFd = calls.inotifyInit(IN_NONBLOCK | IN_CLOEXEC);
        if (inotifyFd < 0)
            sayFallingBack("inotify_init1", std::strerror(errno));
        else if (wakeFd = calls.eventFd(0, EFD_NONBLOCK | EFD_CLOEXEC); wakeFd < 0)
            sayFallingBack("eventfd", std::strerror(errno));
        else
            native = true;
        if (!native)
            closeNative();
        threadRunning = calls.startThread(*this);
#else
        threadRunning = startThread();
#endif
        if (!threadRunning)
        {
            if (native)
                sayFallingBack("startThread", "no thread could be started");
            native = false;
            closeNative();
            pulse = std::make_shared<Pulse>();
            pulse->service = this;
            pulse->startTimer(static_cast<int>(pollingInterval.count()));
        }
    }

    ~WatchService() override
    {
        if (pulse != nullptr)
        {
            {
                // Waits for a look that runs on the message thread.
                const std::lock_guard<std::mutex> guard(pulse->mutex);
                pulse->service = nullptr;
            }
            // Its timer stops where its callback runs.
            juce::MessageManager::callAsync([p = std::move(pulse)] { p->stopTimer(); });
        }
        if (threadRunning)
        {
            signalThreadShouldExit();
            {
                const juce::ScopedLock sl(lock);
                wake();
            }
            stopThread(-1);
        }
        closeNative();
    }

    struct Registry
    {
        WatchService* service = nullptr;
        int users = 0;
    };

    static std::mutex& registryMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    static Registry& theRegistry()
    {
        static Registry registry;
        return registry;
    }

    // Polling as asked for; the fallback's once a second, as said in the log.
    static constexpr std::chrono::milliseconds pollingInterval{200};
#if JUCE_LINUX
    static constexpr std::chrono::milliseconds fallbackInterval{1000};
#else
    static constexpr std::chrono::milliseconds fallbackInterval{200};
#endif

    static std::chrono::milliseconds intervalFor(const Client& client)
    {
        return client.polled ? pollingInterval : fallbackInterval;
    }

    static void sayFallingBack(const juce::String& call, const juce::String& reason)
    {
        juce::Logger::writeToLog("Folder watcher: " + call + " failed (" + reason +
                                 "); checking the folders every second instead");
    }

    // With the lock held.
    bool isLookedAt(const Client& client) const
    {
        return client.polled || !native;
    }

    // With the lock held: every client's collected notices, in the order the
    // clients came.
    void flush()
    {
        for (const auto& client : clients)
        {
            client->delivery.post(client->owed);
            client->owed.clearQuick();
        }
    }

    // With the lock held.
    void lookAtDueClients()
    {
        const auto now = Clock::now();
        for (const auto& client : clients)
        {
            if (!isLookedAt(*client) || now < client->nextLook)
                continue;
            for (const auto& folder : client->folders)
            {
                auto after = takeSnapshot(folder);
                auto& before = client->snapshots[folder];
                compare(folder, before, after, client->owed);
                before = std::move(after);
            }
            client->nextLook = now + intervalFor(*client);
        }
        flush();
    }

    // With the lock held: milliseconds until a client is due, or -1.
    int untilNextLook() const
    {
        std::optional<Clock::time_point> next;
        for (const auto& client : clients)
            if (isLookedAt(*client) && (!next || client->nextLook < *next))
                next = client->nextLook;
        if (!next)
            return -1;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now()).count();
        return static_cast<int>(std::clamp<juce::int64>(wait, 0, 60000));
    }

    // Looks run on the message thread when there is no thread of our own.
    struct Pulse final : juce::Timer
    {
        void timerCallback() override
        {
            const std::lock_guard<std::mutex> guard(mutex);
            if (service == nullptr)
                return stopTimer();
            const juce::ScopedLock sl(service->lock);
            service->lookAtDueClients();
        }

        std::mutex mutex;
        WatchService* service = nullptr;
    };

    // With the lock held.
    void wake()
    {
#if JUCE_LINUX
        if (wakeFd >= 0)
        {
            const uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof(one));
        }
#endif
        wakeEvent.signal();
    }

    // With the lock held, or while no thread reads the descriptors.
    void closeNative()
    {
#if JUCE_LINUX
        if (inotifyFd >= 0)
            ::close(inotifyFd);
        if (wakeFd >= 0)
            ::close(wakeFd);
        inotifyFd = -1;
        wakeFd = -1;
        watches.clear();
        descriptors.clear();
#endif
    }

    void run() override
    {
        while (!threadShouldExit())
        {
            int timeout = -1;
            bool watching = false;
            {
                const juce::ScopedLock sl(lock);
#if JUCE_LINUX
                // Given up from another thread: only this one closes what it waits on.
                if (!native && inotifyFd >= 0)
                    closeNative();
#endif
                watching = native;
                timeout = untilNextLook();
            }

#if JUCE_LINUX
            if (watching)
                waitForEvents(timeout);
            else
#endif
                wakeEvent.wait(timeout);

            if (threadShouldExit())
                break;
            const juce::ScopedLock sl(lock);
            lookAtDueClients();
        }
    }

#if JUCE_LINUX
    static constexpr uint32_t contentMask =
        IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO;
    // A parent stands in for a missing folder until the next folder on the
    // way, or a link to one, appears in it.
    static constexpr uint32_t wayMask = IN_CREATE | IN_MOVED_TO;
    // Every folder on the path, and every link on it, says when it goes: a
    // moved folder keeps its watch, which then watches the wrong place; a
    // deleted one loses it (IN_IGNORED, always reported).
    static constexpr uint32_t selfMask = IN_DELETE_SELF | IN_MOVE_SELF;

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
        uint32_t mask = 0;
    };

    static std::optional<FileSystemWatcher::FileSystemEvent> eventFor(uint32_t eventMask)
    {
        if (eventMask & IN_CREATE)
            return FileSystemWatcher::fileCreated;
        if (eventMask & IN_DELETE)
            return FileSystemWatcher::fileDeleted;
        if (eventMask & IN_MOVED_FROM)
            return FileSystemWatcher::fileRenamedOldName;
        if (eventMask & IN_MOVED_TO)
            return FileSystemWatcher::fileRenamedNewName;
        if (eventMask & (IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB))
            return FileSystemWatcher::fileUpdated;
        return std::nullopt;
    }

    // With the lock held: each folder asked for by a client that is not
    // looked at, with those clients, in the order they came.
    std::map<juce::File, std::vector<Client*>, FileOrder> wantedFolders() const
    {
        std::map<juce::File, std::vector<Client*>, FileOrder> wanted;
        if (native)
            for (const auto& client : clients)
                if (!client->polled)
                    for (const auto& folder : client->folders)
                        wanted[folder].push_back(client.get());
        return wanted;
    }

    // The watches that what exists now asks for: on each folder asked for
    // that exists, its content; else on its nearest existing parent, what
    // appears there; on every existing folder and link above, their going.
    // Every path on the way goes into the way.
    std::map<Key, uint32_t> neededWatches(const std::map<juce::File, std::vector<Client*>, FileOrder>& wanted,
                                          std::set<juce::String>& way) const
    {
        std::map<Key, uint32_t> needed;
        way.clear();
        for (const auto& entry : wanted)
            walk(entry.first, true, 0, needed, way);
        return needed;
    }

    // Links that lead to links: as many as the kernel follows.
    static constexpr int maxLinkDepth = 8;

    // The watches on the way to a path, from it up to the root. A link's
    // target is a way of its own: when it goes and comes back, or is made
    // again, nothing on the link's path hears of it. A target that exists is
    // watched through the link already and only needs its going heard.
    void walk(const juce::File& path, bool asked, int depth, std::map<Key, uint32_t>& needed,
              std::set<juce::String>& way) const
    {
        bool standInFound = false;
        for (auto step = path;; step = step.getParentDirectory())
        {
            way.insert(step.getFullPathName());
            if (step.isSymbolicLink())
            {
                needed[{step.getFullPathName(), true}] |= selfMask;
                if (depth < maxLinkDepth)
                    walk(step.getLinkedTarget(), false, depth + 1, needed, way);
            }
            if (step.isDirectory())
            {
                auto& mask = needed[{step.getFullPathName(), false}];
                mask |= selfMask;
                if (!standInFound && step == path)
                    mask |= asked ? contentMask : 0;
                else if (!standInFound)
                    mask |= wayMask;
                standInFound = true;
            }
            if (step.getParentDirectory() == step)
                break;
        }
    }

    // With the lock held: the content watch of each folder asked for.
    std::map<juce::String, int>
    contentWatches(const std::map<juce::File, std::vector<Client*>, FileOrder>& wanted) const
    {
        std::map<juce::String, int> found;
        for (const auto& entry : wanted)
        {
            const auto descriptor = descriptors.find({entry.first.getFullPathName(), false});
            if (descriptor != descriptors.end())
                if (const auto watch = watches.find(descriptor->second);
                    watch != watches.end() && (watch->second.mask & IN_MODIFY) != 0)
                    found[entry.first.getFullPathName()] = descriptor->second;
        }
        return found;
    }

    // Sets up every needed watch. The kernel gives a path the watch its
    // folder already has, and a new one when the path leads elsewhere now;
    // a watch no path needs any more is removed. False when the kernel's
    // watching had to be given up. With the lock held.
    bool apply(const std::map<Key, uint32_t>& needed,
               const std::map<juce::File, std::vector<Client*>, FileOrder>& wanted)
    {
        std::map<Key, int> nowDescriptors;
        std::map<int, Watch> nowWatches;
        for (const auto& [key, mask] : needed)
        {
            const uint32_t flags = key.link ? IN_DONT_FOLLOW : IN_ONLYDIR;
            const auto path = key.path.toRawUTF8();
            const auto descriptor = calls.inotifyAddWatch(inotifyFd, path, mask | flags);
            if (descriptor < 0)
            {
                const auto error = errno;
                // Gone between the look and the watch: the next look sees it.
                if (error == ENOENT || error == ENOTDIR || error == ELOOP)
                    continue;
                // A folder far above that may not be read only loses the
                // notice of its own move.
                if (error == EACCES && wanted.find(juce::File(key.path)) == wanted.end() &&
                    (mask & wayMask) == 0)
                    continue;
                // Out of watches (the user's limit) or not allowed.
                giveUpNative("inotify_add_watch", error);
                return false;
            }

            auto& watch = nowWatches[descriptor];
            // One folder reached by two paths: the kernel kept the last mask.
            if (watch.mask != 0 && (watch.mask | mask) != mask)
                calls.inotifyAddWatch(inotifyFd, path, watch.mask | mask | flags);
            watch.mask |= mask;
            watch.keys.push_back(key);
            nowDescriptors[key] = descriptor;
        }

        for (const auto& entry : watches)
            if (nowWatches.find(entry.first) == nowWatches.end())
                inotify_rm_watch(inotifyFd, entry.first);
        watches = std::move(nowWatches);
        descriptors = std::move(nowDescriptors);
        return true;
    }

    // Brings the watches in line with the folders asked for and what exists
    // now, and collects what each folder that has just got a new content
    // watch holds: it has come back, and what it holds may be new. The
    // caller's own new folder is left to the caller. With the lock held.
    // A folder whose watch was moved comes back at its path with the same
    // watch when it was moved away and straight back: what happened to it
    // meanwhile was set aside, so it reports what it holds too.
    void rearm(const Client* caller, const juce::File& callersFolder, const std::set<int>& moved = {})
    {
        const auto wanted = wantedFolders();
        const auto before = contentWatches(wanted);

        // Folders come and go between a look and a watch: a folder can vanish
        // before its watch is set, or appear in a parent before the parent's
        // watch is, which then never hears of it. So look again after every
        // change, until a look finds what the last one found.
        std::map<Key, uint32_t> applied;
        for (int pass = 0; pass < 8; ++pass)
        {
            const auto needed = neededWatches(wanted, wayPaths);
            if (pass > 0 && needed == applied)
                break;
            if (!apply(needed, wanted))
                return;
            applied = needed;
        }

        for (const auto& [path, descriptor] : contentWatches(wanted))
        {
            const auto old = before.find(path);
            if (old != before.end() && old->second == descriptor && moved.count(descriptor) == 0)
                continue;
            const juce::File folder(path);
            const auto notices = everyFileIn(folder);
            for (auto* client : wanted.at(folder))
                if (!(client == caller && folder == callersFolder))
                    client->owed.addArray(notices);
        }
    }

    // Gives up the kernel's watching for good: says so once, has every client
    // looked at from now on, and reports every file they hold, for what may
    // have gone unseen. The descriptors close on the service's thread. With
    // the lock held.
    void giveUpNative(const char* call, int error)
    {
        if (!native)
            return;
        sayFallingBack(call, std::strerror(error));
        native = false;
        for (const auto& entry : watches)
            inotify_rm_watch(inotifyFd, entry.first);
        watches.clear();
        descriptors.clear();

        const auto now = Clock::now();
        for (const auto& client : clients)
        {
            if (client->polled)
                continue;
            for (const auto& folder : client->folders)
            {
                client->snapshots[folder] = takeSnapshot(folder);
                client->owed.addArray(everyFileIn(folder));
            }
            client->nextLook = now + intervalFor(*client);
        }
        flush();
        wake();
    }

    // Turns one event into notices for the clients that asked for its
    // folder, or into the need to set the watches up again. With the lock
    // held.
    void handle(const inotify_event& event,
                const std::map<juce::File, std::vector<Client*>, FileOrder>& wanted, bool& rearmNeeded,
                std::set<int>& moved)
    {
        const auto watch = watches.find(event.wd);
        if (watch == watches.end())
            return;

        if (event.mask & IN_IGNORED)
        {
            for (const auto& key : watch->second.keys)
                descriptors.erase(key);
            watches.erase(watch);
            rearmNeeded = true;
            return;
        }
        if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF))
        {
            // Whatever was reached through it is somewhere else now: what
            // happens there until the watches are set up again is not news of
            // the paths asked for.
            for (const auto& key : watch->second.keys)
                for (const auto& [other, descriptor] : descriptors)
                    if (other.path == key.path || juce::File(other.path).isAChildOf(juce::File(key.path)))
                        moved.insert(descriptor);
            rearmNeeded = true;
            return;
        }
        if (event.len == 0 || moved.count(event.wd) != 0)
            return;

        const auto name = juce::String::fromUTF8(event.name);
        for (const auto& key : watch->second.keys)
        {
            if (key.link)
                continue;
            const juce::File folder(key.path);
            const auto child = folder.getChildFile(name);

            // A folder on the way, or a link standing for one, appeared or went.
            if ((event.mask & (IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM)) != 0 &&
                wayPaths.count(child.getFullPathName()) != 0)
                rearmNeeded = true;

            const auto clientsOfFolder = wanted.find(folder);
            if (clientsOfFolder != wanted.end())
                if (const auto kind = eventFor(event.mask))
                    for (auto* client : clientsOfFolder->second)
                        client->owed.add({folder, child, *kind});
        }
    }

    void readEvents()
    {
        bool rearmNeeded = false;
        bool overflowed = false;
        std::set<int> moved;
        alignas(inotify_event) char buffer[16384];

        for (;;)
        {
            const auto length = ::read(inotifyFd, buffer, sizeof(buffer));
            if (length <= 0)
                break;

            // Held across the batch, so no watch changes under it.
            const juce::ScopedLock sl(lock);
            if (!native)
                return;
            const auto wanted = wantedFolders();
            for (ssize_t offset = 0; offset < length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);

                if (event->mask & IN_Q_OVERFLOW)
                    overflowed = true;
                else
                    handle(*event, wanted, rearmNeeded, moved);
            }
        }

        const juce::ScopedLock sl(lock);
        if (!native)
            return;

        // After an overflow the kernel dropped events, a dropped watch's among
        // them perhaps: start afresh, and every file may have changed.
        if (overflowed)
        {
            for (const auto& entry : watches)
                inotify_rm_watch(inotifyFd, entry.first);
            watches.clear();
            descriptors.clear();
        }
        if (overflowed || rearmNeeded)
            rearm(nullptr, {}, moved);
        flush();
    }

    void waitForEvents(int timeout)
    {
        pollfd fds[2] = {{inotifyFd, POLLIN, 0}, { wakeFd, POLLIN, 0 }};
        const auto ready = calls.poll(fds, 2, timeout);
        if (ready < 0 && errno == EINTR)
            return;

        if (ready < 0 || (fds[0].revents & (POLLERR | POLLNVAL)) != 0)
        {
            const auto error = ready < 0 ? errno : EBADF;
            const juce::ScopedLock sl(lock);
            if (!threadShouldExit())
                giveUpNative("poll", error);
            return;
        }

        if (fds[1].revents & (POLLERR | POLLNVAL | POLLHUP))
        {
            const juce::ScopedLock sl(lock);
            if (!threadShouldExit())
                giveUpNative("eventfd", EBADF);
            return;
        }

        if (fds[1].revents & POLLIN)
        {
            uint64_t count = 0;
            if (::read(wakeFd, &count, sizeof(count)) < 0 && errno != EAGAIN)
            {
                const auto error = errno;
                const juce::ScopedLock sl(lock);
                if (!threadShouldExit())
                    giveUpNative("eventfd", error);
                return;
            }
        }

        if (fds[0].revents & POLLIN)
            readEvents();
    }
#endif

    // With the lock held.
    void rearmAndReport(const Client* caller, const juce::File& callersFolder)
    {
#if JUCE_LINUX
        if (native)
            rearm(caller, callersFolder);
#else
        juce::ignoreUnused(caller, callersFolder);
#endif
        flush();
        wake();
    }

#if JUCE_LINUX
    const FileSystemWatcher::NativeCalls calls;
    int inotifyFd = -1;
    int wakeFd = -1;
    std::map<Key, int> descriptors;
    std::map<int, Watch> watches;
    // Every path on the way to the folders asked for, as the last look found.
    std::set<juce::String> wayPaths;
#endif
    bool native = false;
    bool threadRunning = false;
    juce::WaitableEvent wakeEvent;
    std::shared_ptr<Pulse> pulse;
    juce::CriticalSection lock;
    std::vector<std::unique_ptr<Client>> clients;
};

} // namespace

// One watcher's place in the shared service.
class FileSystemWatcher::Watcher
{
public:
    Watcher(Delivery& delivery, Backend backend)
        : service(WatchService::acquire()), client(service.join(delivery, backend == Backend::polling))
    {
    }

    ~Watcher()
    {
        service.leave(client);
        WatchService::release();
    }

    void addFolder(const juce::File& folder) { service.addFolder(client, folder); }
    void removeFolder(const juce::File& folder) { service.removeFolder(client, folder); }
    juce::Array<juce::File> getFolders() const { return service.foldersOf(client); }

private:
    WatchService& service;
    WatchService::Client* client;
};

#if JUCE_LINUX
FileSystemWatcher::NativeCalls& FileSystemWatcher::nativeCalls()
{
    static NativeCalls calls{inotify_init1, eventfd, ::poll, inotify_add_watch,
                             [](juce::Thread& thread) { return thread.startThread(); }};
    return calls;
}
#endif

FileSystemWatcher::FileSystemWatcher(Backend backend)
    : delivery(std::make_shared<Delivery>()), watcher(std::make_unique<Watcher>(*delivery, backend))
{
}

FileSystemWatcher::~FileSystemWatcher()
{
    // The watcher leaves the service first, so nothing more is posted; then
    // the delivery closes, waiting for one under way on another thread.
    watcher.reset();
    delivery->close();
}

void FileSystemWatcher::addFolder(const juce::File& folder)
{
    watcher->addFolder(folder);
}

void FileSystemWatcher::removeFolder(const juce::File& folder)
{
    watcher->removeFolder(folder);
}

void FileSystemWatcher::removeAllFolders()
{
    for (const auto& folder : getWatchedFolders())
        watcher->removeFolder(folder);
}

juce::Array<juce::File> FileSystemWatcher::getWatchedFolders() const
{
    return watcher->getFolders();
}

void FileSystemWatcher::addListener(Listener* listener)
{
    delivery->add(listener);
}

void FileSystemWatcher::removeListener(Listener* listener)
{
    delivery->remove(listener);
}

} // namespace gin
