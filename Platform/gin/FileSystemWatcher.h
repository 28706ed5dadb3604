#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>

#if JUCE_LINUX
struct pollfd;
#endif

namespace gin
{

class WatcherDelivery;
class WatchService;
struct WatchClient;

// Watches folders and tells its listeners, on the message thread, which files
// in them were created, changed, removed or renamed.
//
// Every watcher of the process registers with one shared watching service:
// on Linux one inotify instance read by one thread, elsewhere one thread that
// polls; the service goes with the last watcher. Watchers come and go in any
// order, from any thread, and so do listeners. Once the destructor or
// removeListener has returned, the listener is not being called on any other
// thread and hears nothing more, not even what was queued: both wait for a
// delivery under way on another thread, so never call them while holding a
// lock a listener takes. Both may be called from within a listener's call.
// Notices of one change reach the watchers in the order they were made.
//
// A folder is followed by its path whatever happens to it or to the folders
// above it: one that does not exist yet is watched from the moment it is
// made; one that is deleted, moved (also away and straight back), made again,
// or reached through a symbolic link that is made, pointed elsewhere, or
// whose target goes and comes back, is watched again where the path now
// leads. A folder that comes back reports each file it holds as updated,
// since any of them may have changed while nobody watched. When the kernel's
// watching cannot be set up or stops, the service says so once in the log and
// checks the folders about once a second instead, comparing each file's size,
// identity and times to the nanosecond.
class FileSystemWatcher
{
public:
    enum FileSystemEvent
    {
        fileCreated,
        fileDeleted,
        fileUpdated,
        fileRenamedOldName,
        fileRenamedNewName
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;

        // Once per batch of notices for a folder.
        virtual void folderChanged(const juce::File /*folder*/) {}

        // Once per file and kind of event in a batch.
        virtual void fileChanged(const juce::File /*file*/, FileSystemEvent /*event*/) {}
    };

    enum class Backend
    {
        native, // inotify where there is one, else polling
        polling
    };

    explicit FileSystemWatcher(Backend backend = Backend::native);
    ~FileSystemWatcher();

    FileSystemWatcher(const FileSystemWatcher&) = delete;
    FileSystemWatcher& operator=(const FileSystemWatcher&) = delete;

    void addFolder(const juce::File& folder);
    void removeFolder(const juce::File& folder);
    void removeAllFolders();
    juce::Array<juce::File> getWatchedFolders() const;

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // One notice as a watching backend reports it, from any thread.
    struct Notice
    {
        juce::File folder;
        juce::File file;
        FileSystemEvent event;

        bool operator==(const Notice& other) const
        {
            return folder == other.folder && file == other.file && event == other.event;
        }
    };

#if JUCE_LINUX
    // The calls that set up and run the native watching. Tests replace them
    // to stage a failure; the shared service keeps those in force when the
    // first watcher of the process makes it.
    struct NativeCalls
    {
        int (*inotifyInit)(int flags);
        int (*eventFd)(unsigned int initialValue, int flags);
        int (*poll)(::pollfd* fds, unsigned long count, int timeout);
        int (*inotifyAddWatch)(int fd, const char* path, std::uint32_t mask);
        bool (*startThread)(juce::Thread& thread);
    };
    static NativeCalls& nativeCalls();
#endif

private:
    // Where this watcher's notices wait for the message thread (it may
    // outlive the watcher while a delivery is queued), and its place in the
    // shared service (WatchService.h).
    std::shared_ptr<WatcherDelivery> delivery;
    WatchService& service;
    WatchClient* client;
};

} // namespace gin
