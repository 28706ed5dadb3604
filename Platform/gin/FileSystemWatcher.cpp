/*
 * Each watcher joins the process's one WatchService, acquired on construction and released on
 * destruction. Folder calls are forwarded to the service under this watcher's client, and listener
 * calls go to its own WatcherDelivery. The delivery is shared-owned so that a queued delivery can
 * outlive the watcher. On Linux the native calls sit in one static table that tests may replace.
 */
#include "Platform/gin/FileSystemWatcher.h"

#include "Platform/gin/WatchService.h"
#include "Platform/gin/WatcherDelivery.h"

#if JUCE_LINUX
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#endif

namespace gin
{

#if JUCE_LINUX
FileSystemWatcher::NativeCalls& FileSystemWatcher::nativeCalls()
{
    // Static, so a replacement made before the service starts stays in force. startThread is a
    // member function, hence the lambda.
    static NativeCalls calls{inotify_init1, eventfd, ::poll, inotify_add_watch,
                             [](juce::Thread& thread) { return thread.startThread(); }};
    return calls;
}
#endif

FileSystemWatcher::FileSystemWatcher(Backend backend)
    : delivery(std::make_shared<WatcherDelivery>()), service(WatchService::acquire()),
      client(service.join(*delivery, backend == Backend::polling))
{
}

FileSystemWatcher::~FileSystemWatcher()
{
    // The watcher leaves the service first, so nothing more is posted; then
    // the delivery closes, waiting for one under way on another thread.
    service.leave(client);
    WatchService::release();
    delivery->close();
}

void FileSystemWatcher::addFolder(const juce::File& folder)
{
    service.addFolder(client, folder);
}

void FileSystemWatcher::removeFolder(const juce::File& folder)
{
    service.removeFolder(client, folder);
}

void FileSystemWatcher::removeAllFolders()
{
    // Loops over the copy returned by getWatchedFolders, so removing folders does not disturb the
    // loop.
    for (const auto& folder : getWatchedFolders())
        service.removeFolder(client, folder);
}

juce::Array<juce::File> FileSystemWatcher::getWatchedFolders() const
{
    return service.foldersOf(client);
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
