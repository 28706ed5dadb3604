#pragma once

#include "Platform/gin/FolderSnapshot.h"

#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace gin
{

class WatcherDelivery;

// Folders in the order of their paths, for maps keyed by folder.
struct FileOrder
{
    bool operator()(const juce::File& a, const juce::File& b) const
    {
        return a.getFullPathName() < b.getFullPathName();
    }
};

// One watcher's place in the watching service: what it asked for, what was
// last seen of it, and what it is owed. Everything in it is guarded by the
// service's lock.
struct WatchClient
{
    using Clock = std::chrono::steady_clock;

    WatchClient(WatcherDelivery& d, bool p) : delivery(d), polled(p) {}

    WatcherDelivery& delivery;
    const bool polled;
    juce::Array<juce::File> folders;
    // The last look at each folder, while the client is looked at.
    std::map<juce::File, FolderSnapshot, FileOrder> snapshots;
    Clock::time_point nextLook;
    // Collected under the service's lock, posted together.
    juce::Array<FileSystemWatcher::Notice> owed;
};

// The clients of the service, in the order they came.
using WatchClients = std::vector<std::unique_ptr<WatchClient>>;

// Each folder asked for, with the clients that asked for it.
using WantedFolders = std::map<juce::File, std::vector<WatchClient*>, FileOrder>;

} // namespace gin
