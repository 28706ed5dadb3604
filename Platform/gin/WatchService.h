#pragma once

#include "Platform/gin/InotifyWatching.h"
#include "Platform/gin/WatchClient.h"

#include <memory>
#include <mutex>

namespace gin
{

// The one watching service of the process, and its registry of clients:
// every watcher is a client with its own folders and delivery. On Linux the
// kernel's watching, read by the service's one thread, watches the folders of
// every client that did not ask for polling; clients that asked for polling,
// and all of them once the kernel's watching has failed, are looked at by the
// same thread. When no thread can be started, the looks run on the message
// thread.
class WatchService final : private juce::Thread
{
public:
    // The service, made by the first user; the last to release it ends it.
    // A service is ended before the next is made, so there is never more
    // than one.
    static WatchService& acquire();
    static void release();

    WatchClient* join(WatcherDelivery& delivery, bool polled);
    void leave(WatchClient* client);
    void addFolder(WatchClient* client, const juce::File& folder);
    void removeFolder(WatchClient* client, const juce::File& folder);
    juce::Array<juce::File> foldersOf(const WatchClient* client) const;

private:
    WatchService();
    ~WatchService() override;

    // Looks run on the message thread when there is no thread of our own.
    struct Pulse final : juce::Timer
    {
        void timerCallback() override;

        std::mutex mutex;
        WatchService* service = nullptr;
    };

    static void sayFallingBack(const juce::String& call, const juce::String& reason);

    // The rest with the lock held.
    bool kernelWatching() const;
    void flush();
    void lookAtDueClients();
    void wake();
    void rearmAndReport(const WatchClient* caller, const juce::File& callersFolder);
    // Gives up the kernel's watching for good: says so once, has every client
    // looked at from now on, and reports every file they hold, for what may
    // have gone unseen. The descriptors close on the service's thread.
    void giveUpKernel(const char* call, int error);

    void run() override;

    mutable juce::CriticalSection lock;
    WatchClients clients;
#if JUCE_LINUX
    const FileSystemWatcher::NativeCalls calls;
    InotifyWatching kernel;
#endif
    bool threadRunning = false;
    juce::WaitableEvent wakeEvent;
    std::shared_ptr<Pulse> pulse;
};

} // namespace gin
