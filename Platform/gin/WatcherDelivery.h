#pragma once

#include "Platform/gin/FileSystemWatcher.h"

#include <memory>
#include <mutex>
#include <vector>

namespace gin
{

// Collects one watcher's notices from the watching service and hands them to
// its listeners on the message thread, one batch per delivery. A queued
// delivery keeps it alive, so the watcher may go before the queue is worked
// through.
class WatcherDelivery : public std::enable_shared_from_this<WatcherDelivery>
{
public:
    using Listener = FileSystemWatcher::Listener;
    using Notice = FileSystemWatcher::Notice;

    // From any thread.
    void post(const juce::Array<Notice>& notices);

    void add(Listener* listener);

    // Waits for a delivery under way on another thread; afterwards the
    // listener hears nothing more.
    void remove(Listener* listener);

    // The watcher goes: a delivery under way stops after the listener it is
    // calling, one on another thread is waited for, and nothing queued is
    // delivered.
    void close();

private:
    void deliver();

    // The listeners of now, each unless removed by an earlier one, and none
    // once the watcher is going. With the delivery lock held.
    template <typename Callback> void call(Callback&& callback);

    bool isOpen();

    std::mutex pendingMutex;
    juce::Array<Notice> pending;
    bool queued = false;
    bool open = true;
    // Held while listeners are called; taken again by a listener that
    // removes itself or ends the watcher.
    std::recursive_mutex deliveryMutex;
    std::vector<Listener*> listeners;
};

} // namespace gin
