/*
 * Holds one watcher's notices between the service thread and the message thread. post adds them to
 * pending, skipping duplicates, and queues at most one delivery at a time; deliver swaps the batch
 * out and, under the recursive delivery lock, calls folderChanged once per folder and then
 * fileChanged for that folder's notices. close shuts the gate, drops what is pending and waits for
 * a delivery under way.
 */
#include "Platform/gin/WatcherDelivery.h"

#include <algorithm>

namespace gin
{

void WatcherDelivery::post(const juce::Array<Notice>& notices)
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
        // deliver clears queued as it takes the batch, so notices posted after that queue a new
        // delivery.
        queue = !queued;
        queued = true;
    }
    if (queue)
        juce::MessageManager::callAsync([self = shared_from_this()] { self->deliver(); });
}

void WatcherDelivery::add(Listener* listener)
{
    const std::lock_guard<std::recursive_mutex> guard(deliveryMutex);
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void WatcherDelivery::remove(Listener* listener)
{
    const std::lock_guard<std::recursive_mutex> guard(deliveryMutex);
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void WatcherDelivery::close()
{
    {
        const std::lock_guard<std::mutex> guard(pendingMutex);
        open = false;
        pending.clear();
    }
    const std::lock_guard<std::recursive_mutex> guard(deliveryMutex);
    listeners.clear();
}

template <typename Callback> void WatcherDelivery::call(Callback&& callback)
{
    // A copy, so listeners added or removed by callbacks do not disturb the walk; added ones hear
    // from the next call.
    const auto now = listeners;
    for (auto* listener : now)
    {
        // A listener that closes the watcher stops the walk right after it.
        if (!isOpen())
            return;
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            callback(*listener);
    }
}

void WatcherDelivery::deliver()
{
    juce::Array<Notice> batch;
    {
        const std::lock_guard<std::mutex> guard(pendingMutex);
        batch.swapWith(pending);
        queued = false;
    }

    const std::lock_guard<std::recursive_mutex> guard(deliveryMutex);
    // Folders in the order they first appear in the batch.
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

bool WatcherDelivery::isOpen()
{
    const std::lock_guard<std::mutex> guard(pendingMutex);
    return open;
}

} // namespace gin
