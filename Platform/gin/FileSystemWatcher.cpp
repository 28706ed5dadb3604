#include "Platform/gin/FileSystemWatcher.h"

#include <map>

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

// Compares snapshots of each folder a few times a second.
class PollingWatcher final : public FileSystemWatcher::Watcher, private juce::Thread
{
public:
    explicit PollingWatcher(FileSystemWatcher::Delivery& d) : Watcher(d), juce::Thread("Folder poller")
    {
        startThread();
    }

    ~PollingWatcher() override { stopThread(-1); }

    void addFolder(const juce::File& folder) override
    {
        const juce::ScopedLock sl(lock);
        if (folder.isDirectory() && snapshots.find(folder) == snapshots.end())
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

    struct FileOrder
    {
        bool operator()(const juce::File& a, const juce::File& b) const
        {
            return a.getFullPathName() < b.getFullPathName();
        }
    };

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
            wait(200);
        }
    }

    juce::CriticalSection lock;
    std::map<juce::File, Snapshot, FileOrder> snapshots;
};

#if JUCE_LINUX

// Reads the kernel's inotify events on a thread that sleeps in poll() until
// there are events or it is told to stop.
class InotifyWatcher final : public FileSystemWatcher::Watcher, private juce::Thread
{
public:
    explicit InotifyWatcher(FileSystemWatcher::Delivery& d)
        : Watcher(d),
          juce::Thread("Folder watcher"),
          inotifyFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
        if (inotifyFd >= 0 && wakeFd >= 0)
            startThread();
    }

    ~InotifyWatcher() override
    {
        signalThreadShouldExit();
        if (wakeFd >= 0)
        {
            const uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof(one));
        }
        stopThread(-1);

        if (inotifyFd >= 0)
            ::close(inotifyFd);
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    void addFolder(const juce::File& folder) override
    {
        if (inotifyFd < 0 || !folder.isDirectory())
            return;

        // Held across the call, so the thread cannot see events of a watch
        // that is not in the table yet.
        const juce::ScopedLock sl(lock);
        const auto wd = inotify_add_watch(inotifyFd, folder.getFullPathName().toRawUTF8(), mask);
        if (wd >= 0)
            watches[wd] = folder;
    }

    void removeFolder(const juce::File& folder) override
    {
        const juce::ScopedLock sl(lock);
        for (auto it = watches.begin(); it != watches.end(); ++it)
        {
            if (it->second == folder)
            {
                inotify_rm_watch(inotifyFd, it->first);
                watches.erase(it);
                return;
            }
        }
    }

    juce::Array<juce::File> getFolders() const override
    {
        const juce::ScopedLock sl(lock);
        juce::Array<juce::File> folders;
        for (const auto& entry : watches)
            folders.add(entry.second);
        return folders;
    }

private:
    static constexpr uint32_t mask =
        IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO;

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

    // After an overflow the kernel dropped events: every file may have changed.
    juce::Array<FileSystemWatcher::Notice> everyFile() const
    {
        juce::Array<FileSystemWatcher::Notice> notices;
        for (const auto& folder : getFolders())
            for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
                notices.add({folder, entry.getFile(), FileSystemWatcher::fileUpdated});
        return notices;
    }

    juce::Array<FileSystemWatcher::Notice> readEvents()
    {
        juce::Array<FileSystemWatcher::Notice> notices;
        alignas(inotify_event) char buffer[16384];

        for (;;)
        {
            const auto length = ::read(inotifyFd, buffer, sizeof(buffer));
            if (length <= 0)
                break;

            for (ssize_t offset = 0; offset < length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);

                if (event->mask & IN_Q_OVERFLOW)
                {
                    notices.addArray(everyFile());
                    continue;
                }

                const auto kind = eventFor(event->mask);
                if (!kind.has_value() || event->len == 0)
                    continue;

                const juce::ScopedLock sl(lock);
                const auto watch = watches.find(event->wd);
                if (watch != watches.end())
                    notices.add({watch->second, watch->second.getChildFile(juce::String::fromUTF8(event->name)),
                                 *kind});
            }
        }
        return notices;
    }

    void run() override
    {
        while (!threadShouldExit())
        {
            pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                break;
            }

            if (fds[1].revents != 0 || threadShouldExit())
                break;

            if (fds[0].revents & POLLIN)
                delivery.post(readEvents());
        }
    }

    const int inotifyFd;
    const int wakeFd;
    juce::CriticalSection lock;
    std::map<int, juce::File> watches;
};

#endif

std::unique_ptr<FileSystemWatcher::Watcher> makeWatcher(FileSystemWatcher::Backend backend,
                                                        FileSystemWatcher::Delivery& delivery)
{
#if JUCE_LINUX
    if (backend == FileSystemWatcher::Backend::native)
        return std::make_unique<InotifyWatcher>(delivery);
#else
    juce::ignoreUnused(backend);
#endif
    return std::make_unique<PollingWatcher>(delivery);
}

} // namespace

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
    if (!getWatchedFolders().contains(folder))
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
