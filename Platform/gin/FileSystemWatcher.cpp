#include "Platform/gin/FileSystemWatcher.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#if JUCE_LINUX
 #include <poll.h>
 #include <sys/eventfd.h>
 #include <sys/inotify.h>
 #include <unistd.h>
#endif

namespace gin
{

// Collects notices from the watching thread and hands them to the listeners
// on the message thread, one batch per delivery.
class FileSystemWatcher::Delivery : private juce::AsyncUpdater
{
public:
    ~Delivery() override { cancelPendingUpdate(); }

    void post(const juce::Array<Notice>& notices)
    {
        if (notices.isEmpty())
            return;

        {
            const juce::ScopedLock sl(pendingLock);
            for (const auto& notice : notices)
                pending.addIfNotAlreadyThere(notice);
        }
        triggerAsyncUpdate();
    }

    juce::ListenerList<Listener> listeners;

private:
    void handleAsyncUpdate() override
    {
        juce::Array<Notice> batch;
        {
            const juce::ScopedLock sl(pendingLock);
            batch.swapWith(pending);
        }

        juce::Array<juce::File> folders;
        for (const auto& notice : batch)
            folders.addIfNotAlreadyThere(notice.folder);

        for (const auto& folder : folders)
        {
            listeners.call([&folder](Listener& l) { l.folderChanged(folder); });
            for (const auto& notice : batch)
                if (notice.folder == folder)
                    listeners.call([&notice](Listener& l) { l.fileChanged(notice.file, notice.event); });
        }
    }

    juce::CriticalSection pendingLock;
    juce::Array<Notice> pending;
};

// A way of learning about changes in folders; reports through the delivery.
class FileSystemWatcher::Watcher
{
public:
    explicit Watcher(Delivery& d) : delivery(d) {}
    virtual ~Watcher() = default;

    virtual void addFolder(const juce::File& folder) = 0;
    virtual void removeFolder(const juce::File& folder) = 0;
    virtual juce::Array<juce::File> getFolders() const = 0;

protected:
    Delivery& delivery;
};

namespace
{

struct FileOrder
{
    bool operator()(const juce::File& a, const juce::File& b) const
    {
        return a.getFullPathName() < b.getFullPathName();
    }
};

// Compares snapshots of each folder at a fixed interval. A folder that does
// not exist is an empty one, so its files appear as created once it is made.
class PollingWatcher final : public FileSystemWatcher::Watcher, private juce::Thread
{
public:
    PollingWatcher(FileSystemWatcher::Delivery& d, int intervalMilliseconds)
        : Watcher(d), juce::Thread("Folder poller"), interval(intervalMilliseconds)
    {
        startThread();
    }

    ~PollingWatcher() override { stopThread(-1); }

    void addFolder(const juce::File& folder) override
    {
        const juce::ScopedLock sl(lock);
        if (snapshots.find(folder) == snapshots.end())
            snapshots[folder] = takeSnapshot(folder);
    }

    void removeFolder(const juce::File& folder) override
    {
        const juce::ScopedLock sl(lock);
        snapshots.erase(folder);
    }

    juce::Array<juce::File> getFolders() const override
    {
        const juce::ScopedLock sl(lock);
        juce::Array<juce::File> folders;
        for (const auto& entry : snapshots)
            folders.add(entry.first);
        return folders;
    }

private:
    struct Stamp
    {
        juce::int64 modified;
        juce::int64 size;
        juce::uint64 identity;

        bool operator!=(const Stamp& other) const
        {
            return modified != other.modified || size != other.size || identity != other.identity;
        }
    };

    using Snapshot = std::map<juce::String, Stamp>;

    static Snapshot takeSnapshot(const juce::File& folder)
    {
        Snapshot snapshot;
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        {
            const auto& file = entry.getFile();
            snapshot[file.getFileName()] = {entry.getModificationTime().toMilliseconds(), entry.getFileSize(),
                                            file.getFileIdentifier()};
        }
        return snapshot;
    }

    void run() override
    {
        while (!threadShouldExit())
        {
            juce::Array<FileSystemWatcher::Notice> notices;
            {
                const juce::ScopedLock sl(lock);
                for (auto& [folder, before] : snapshots)
                {
                    auto after = takeSnapshot(folder);
                    for (const auto& [name, stamp] : after)
                    {
                        const auto old = before.find(name);
                        if (old == before.end())
                            notices.add({folder, folder.getChildFile(name), FileSystemWatcher::fileCreated});
                        else if (old->second != stamp)
                            notices.add({folder, folder.getChildFile(name), FileSystemWatcher::fileUpdated});
                    }
                    for (const auto& entry : before)
                        if (after.find(entry.first) == after.end())
                            notices.add({folder, folder.getChildFile(entry.first), FileSystemWatcher::fileDeleted});
                    before = std::move(after);
                }
            }
            delivery.post(notices);
            wait(interval);
        }
    }

    const int interval;
    juce::CriticalSection lock;
    std::map<juce::File, Snapshot, FileOrder> snapshots;
};

#if JUCE_LINUX

// What a folder owes its listeners after a time in which changes may have
// gone unseen: every file in it, as updated.
juce::Array<FileSystemWatcher::Notice> everyFileIn(const juce::File& folder)
{
    juce::Array<FileSystemWatcher::Notice> notices;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        notices.add({folder, entry.getFile(), FileSystemWatcher::fileUpdated});
    return notices;
}

// Reads the kernel's inotify events on a thread that sleeps in poll() until
// there are events or it is told to stop. Each folder asked for is watched
// itself when it exists, else its nearest existing parent is watched for the
// next folder on the way to it; every watch the kernel drops is set up again.
// When the kernel's watching fails, a poller takes over for good.
class InotifyWatcher final : public FileSystemWatcher::Watcher, private juce::Thread
{
public:
    InotifyWatcher(FileSystemWatcher::Delivery& d, const FileSystemWatcher::NativeCalls& nativeCalls)
        : Watcher(d), juce::Thread("Folder watcher"), calls(nativeCalls)
    {
        inotifyFd = calls.inotifyInit(IN_NONBLOCK | IN_CLOEXEC);
        if (inotifyFd < 0)
        {
            fallBack("inotify_init1", errno);
            return;
        }
        wakeFd = calls.eventFd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wakeFd < 0)
        {
            fallBack("eventfd", errno);
            return;
        }
        startThread();
    }

    ~InotifyWatcher() override
    {
        signalThreadShouldExit();
        wake();
        stopThread(-1);
        poller.reset();

        if (inotifyFd >= 0)
            ::close(inotifyFd);
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    void addFolder(const juce::File& folder) override
    {
        juce::Array<FileSystemWatcher::Notice> owed;
        {
            const juce::ScopedLock sl(lock);
            if (wanted.contains(folder))
                return;
            wanted.add(folder);
            if (poller != nullptr)
            {
                poller->addFolder(folder);
                return;
            }
            // The caller reads what the new folder holds itself; others that
            // came back meanwhile owe their files.
            for (const auto& back : rearm())
                if (back != folder)
                    owed.addArray(everyFileIn(back));
        }
        delivery.post(owed);
    }

    void removeFolder(const juce::File& folder) override
    {
        juce::Array<FileSystemWatcher::Notice> owed;
        {
            const juce::ScopedLock sl(lock);
            wanted.removeFirstMatchingValue(folder);
            if (poller != nullptr)
            {
                poller->removeFolder(folder);
                return;
            }
            for (const auto& back : rearm())
                owed.addArray(everyFileIn(back));
        }
        delivery.post(owed);
    }

    juce::Array<juce::File> getFolders() const override
    {
        const juce::ScopedLock sl(lock);
        return wanted;
    }

private:
    static constexpr uint32_t contentMask =
        IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO;
    // A parent stands in for a missing folder until the next folder on the
    // way appears in it.
    static constexpr uint32_t wayMask = IN_CREATE | IN_MOVED_TO;
    // The kernel drops a watch (IN_IGNORED, always reported) when its folder
    // is deleted; a moved folder keeps its watch, which then watches the
    // wrong place.
    static constexpr uint32_t selfMask = IN_DELETE_SELF | IN_MOVE_SELF;

    static constexpr int pollingInterval = 1000;

    struct Watch
    {
        juce::File folder;
        uint32_t mask;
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

    // The folder itself when it exists, else its nearest existing parent.
    static juce::File standInFor(const juce::File& folder)
    {
        auto standIn = folder;
        while (!standIn.isDirectory() && standIn.getParentDirectory() != standIn)
            standIn = standIn.getParentDirectory();
        return standIn;
    }

    void wake()
    {
        if (wakeFd >= 0)
        {
            const uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof(one));
        }
    }

    // The watches that folders asked for have of their own. The kernel counts
    // descriptors up rather than reusing them, so a new one is a new watch.
    // With the lock held.
    std::set<int> ownWatches() const
    {
        std::set<int> descriptors;
        for (const auto& [descriptor, watch] : watches)
            if (wanted.contains(watch.folder))
                descriptors.insert(descriptor);
        return descriptors;
    }

    void unwatch(std::map<int, Watch>::iterator watch)
    {
        inotify_rm_watch(inotifyFd, watch->first);
        watches.erase(watch);
    }

    // Brings the watches in line with the folders asked for and what exists
    // now. Returns the folders asked for that have just got a watch of their
    // own: they have come back, and what they hold may be new. With the lock
    // held.
    juce::Array<juce::File> rearm()
    {
        const auto before = ownWatches();

        // Folders come and go between a look and a watch: a folder can vanish
        // before its watch is set, or appear in a parent before the parent's
        // watch is, which then never hears of it. So look again after every
        // change, until a look finds everything in place.
        for (int pass = 0; pass < 8; ++pass)
        {
            std::map<juce::File, uint32_t, FileOrder> needed;
            for (const auto& folder : wanted)
            {
                const auto standIn = standInFor(folder);
                needed[standIn] |= selfMask | (standIn == folder ? contentMask : wayMask);
            }

            bool settled = true;
            for (auto watch = watches.begin(); watch != watches.end();)
            {
                if (needed.find(watch->second.folder) != needed.end())
                {
                    ++watch;
                    continue;
                }
                unwatch(watch++);
                settled = false;
            }

            for (const auto& [folder, mask] : needed)
            {
                const auto current = std::find_if(watches.begin(), watches.end(), [&folder = folder](const auto& w)
                                                  { return w.second.folder == folder; });
                if (current != watches.end() && current->second.mask == mask)
                    continue;

                settled = false;
                const auto descriptor =
                    inotify_add_watch(inotifyFd, folder.getFullPathName().toRawUTF8(), mask | IN_ONLYDIR);
                if (descriptor < 0)
                {
                    if (errno == ENOENT || errno == ENOTDIR)
                        continue;
                    // Out of watches (the user's limit) or not allowed.
                    fallBack("inotify_add_watch", errno);
                    return {};
                }

                // A watch left on an earlier folder of that name follows it elsewhere.
                for (auto other = watches.begin(); other != watches.end();)
                {
                    if (other->first != descriptor && other->second.folder == folder)
                        unwatch(other++);
                    else
                        ++other;
                }
                watches[descriptor] = {folder, mask};
            }

            if (settled)
                break;
        }

        juce::Array<juce::File> back;
        for (const auto descriptor : ownWatches())
            if (before.count(descriptor) == 0)
                back.addIfNotAlreadyThere(watches[descriptor].folder);
        return back;
    }

    // Gives up the kernel's watching for good: says so once, hands the
    // folders to a poller and reports every file they hold, for what may have
    // gone unseen. With the lock held, or before the thread runs.
    void fallBack(const char* call, int error)
    {
        const juce::String reason(std::strerror(error));
        juce::Logger::writeToLog("Folder watcher: " + juce::String(call) + " failed (" + reason +
                                 "); checking the folders every second instead");

        for (auto watch = watches.begin(); watch != watches.end();)
            unwatch(watch++);
        signalThreadShouldExit();
        wake();

        poller = std::make_unique<PollingWatcher>(delivery, pollingInterval);
        juce::Array<FileSystemWatcher::Notice> owed;
        for (const auto& folder : wanted)
        {
            poller->addFolder(folder);
            owed.addArray(everyFileIn(folder));
        }
        delivery.post(owed);
    }

    // Turns one event into a notice, or into the need to set watches up
    // again. With the lock held.
    void handle(const inotify_event& event, juce::Array<FileSystemWatcher::Notice>& notices, bool& rearmNeeded)
    {
        const auto watch = watches.find(event.wd);
        if (watch == watches.end())
            return;
        const auto folder = watch->second.folder;

        if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF))
        {
            if (event.mask & IN_MOVE_SELF)
                unwatch(watch);
            else
                watches.erase(watch);
            rearmNeeded = true;
            return;
        }

        if (event.len == 0)
            return;
        const auto child = folder.getChildFile(juce::String::fromUTF8(event.name));

        if ((event.mask & IN_ISDIR) && (event.mask & (IN_CREATE | IN_MOVED_TO)))
            for (const auto& wantedFolder : wanted)
                if (wantedFolder == child || wantedFolder.isAChildOf(child))
                    rearmNeeded = true;

        if (wanted.contains(folder))
            if (const auto kind = eventFor(event.mask))
                notices.add({folder, child, *kind});
    }

    juce::Array<FileSystemWatcher::Notice> readEvents()
    {
        juce::Array<FileSystemWatcher::Notice> notices;
        bool rearmNeeded = false;
        bool overflowed = false;
        alignas(inotify_event) char buffer[16384];

        for (;;)
        {
            const auto length = ::read(inotifyFd, buffer, sizeof(buffer));
            if (length <= 0)
                break;

            // Held across the batch, so no watch changes under it.
            const juce::ScopedLock sl(lock);
            for (ssize_t offset = 0; offset < length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);

                if (event->mask & IN_Q_OVERFLOW)
                    overflowed = true;
                else
                    handle(*event, notices, rearmNeeded);
            }
        }

        const juce::ScopedLock sl(lock);
        if (poller != nullptr)
            return {};

        // After an overflow the kernel dropped events, a dropped watch's among
        // them perhaps: start afresh, and every file may have changed.
        if (overflowed)
            for (auto watch = watches.begin(); watch != watches.end();)
                unwatch(watch++);

        if (overflowed || rearmNeeded)
            for (const auto& back : rearm())
                notices.addArray(everyFileIn(back));
        return notices;
    }

    void run() override
    {
        while (!threadShouldExit())
        {
            pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            const auto ready = calls.poll(fds, 2, -1);
            if (ready < 0 && errno == EINTR)
                continue;

            if (ready < 0 || (fds[0].revents & (POLLERR | POLLNVAL)) != 0)
            {
                const auto error = ready < 0 ? errno : EBADF;
                const juce::ScopedLock sl(lock);
                if (!threadShouldExit())
                    fallBack("poll", error);
                return;
            }

            if (fds[1].revents != 0 || threadShouldExit())
                break;

            if (fds[0].revents & POLLIN)
                delivery.post(readEvents());
        }
    }

    const FileSystemWatcher::NativeCalls calls;
    int inotifyFd = -1;
    int wakeFd = -1;
    juce::CriticalSection lock;
    juce::Array<juce::File> wanted;
    std::map<int, Watch> watches;
    std::unique_ptr<PollingWatcher> poller;
};

#endif

std::unique_ptr<FileSystemWatcher::Watcher> makeWatcher(FileSystemWatcher::Backend backend,
                                                        FileSystemWatcher::Delivery& delivery)
{
#if JUCE_LINUX
    if (backend == FileSystemWatcher::Backend::native)
        return std::make_unique<InotifyWatcher>(delivery, FileSystemWatcher::nativeCalls());
#else
    juce::ignoreUnused(backend);
#endif
    return std::make_unique<PollingWatcher>(delivery, 200);
}

} // namespace

#if JUCE_LINUX
FileSystemWatcher::NativeCalls& FileSystemWatcher::nativeCalls()
{
    static NativeCalls calls{inotify_init1, eventfd, ::poll};
    return calls;
}
#endif

FileSystemWatcher::FileSystemWatcher(Backend backend)
    : delivery(std::make_unique<Delivery>()), watcher(makeWatcher(backend, *delivery))
{
}

FileSystemWatcher::~FileSystemWatcher()
{
    // The thread stops before the queue goes, so nothing is posted to a
    // delivery that no longer exists, and nothing queued is delivered.
    watcher.reset();
    delivery.reset();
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
    delivery->listeners.add(listener);
}

void FileSystemWatcher::removeListener(Listener* listener)
{
    delivery->listeners.remove(listener);
}

} // namespace gin
