/*
 * Runs the process's one folder-watching service. A registry counts its users and makes or ends
 * the single instance, and each watcher joins as a client whose folders change under the service
 * lock. Every folder change rearms the kernel watches on Linux, flushes each client's owed notices
 * to its delivery and wakes the service thread. That thread works out its timeout under the lock,
 * waits without it on kernel events or the wake event, then looks at due clients and flushes.
 * Without a thread, a Pulse timer runs the looks on the message thread.
 */
#include "Platform/gin/WatchService.h"

#include "Platform/gin/FolderPoller.h"
#include "Platform/gin/WatcherDelivery.h"

#include <algorithm>
#include <cstring>

namespace gin
{

namespace
{

struct Registry
{
    std::mutex mutex;
    WatchService* service = nullptr;
    int users = 0;
};

Registry& theRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

WatchService& WatchService::acquire()
{
    auto& registry = theRegistry();
    // One mutex covers both the pointer and the count, so concurrent acquires and releases can
    // never make two services or delete one still in use.
    const std::lock_guard<std::mutex> guard(registry.mutex);
    if (registry.service == nullptr)
        registry.service = new WatchService();
    ++registry.users;
    return *registry.service;
}

void WatchService::release()
{
    auto& registry = theRegistry();
    const std::lock_guard<std::mutex> guard(registry.mutex);
    if (--registry.users == 0)
    {
        // Deleting under the registry mutex makes an acquire on another thread wait until this
        // service's destructor has stopped its thread.
        delete registry.service;
        registry.service = nullptr;
    }
}

WatchClient* WatchService::join(WatcherDelivery& delivery, bool polled)
{
    const juce::ScopedLock sl(lock);
    clients.push_back(std::make_unique<WatchClient>(delivery, polled));
    auto* client = clients.back().get();
    // Wake lets the service thread recompute its timeout now that a client with its own next look
    // exists.
    client->nextLook = WatchClient::Clock::now() + FolderPoller::intervalFor(*client);
    wake();
    return client;
}

void WatchService::leave(WatchClient* client)
{
    const juce::ScopedLock sl(lock);
    // Only a client that had folders can change the watches needed, so one with none leaves
    // without a rearm.
    const auto wasWatching = !client->folders.isEmpty();
    clients.erase(
        std::find_if(clients.begin(), clients.end(), [client](const auto& c) { return c.get() == client; }));
    if (wasWatching)
        rearmAndReport(nullptr, {});
}

void WatchService::addFolder(WatchClient* client, const juce::File& folder)
{
    const juce::ScopedLock sl(lock);
    if (client->folders.contains(folder))
        return;
    client->folders.add(folder);
    // A client looked at by polling gets a snapshot of the new folder now, as the base its next
    // look starts from.
    if (FolderPoller::isLookedAt(*client, kernelWatching()))
        client->snapshots[folder] = FolderSnapshot::of(folder);
    // The caller reads what the new folder holds itself; others that came
    // back meanwhile owe their files.
    rearmAndReport(client, folder);
}

void WatchService::removeFolder(WatchClient* client, const juce::File& folder)
{
    const juce::ScopedLock sl(lock);
    if (!client->folders.contains(folder))
        return;
    client->folders.removeFirstMatchingValue(folder);
    // The snapshot goes too, so adding the folder again starts from a new one.
    client->snapshots.erase(folder);
    rearmAndReport(nullptr, {});
}

juce::Array<juce::File> WatchService::foldersOf(const WatchClient* client) const
{
    const juce::ScopedLock sl(lock);
    return client->folders;
}

WatchService::WatchService()
    : juce::Thread("Folder watcher")
#if JUCE_LINUX
      ,
      calls(FileSystemWatcher::nativeCalls()),
      kernel(calls, lock, [this](const char* call, int error) { giveUpKernel(call, error); })
#endif
{
#if JUCE_LINUX
    // On failure the kernel is not watching, so every client is looked at instead.
    if (const auto failure = kernel.open())
        sayFallingBack(failure->call, std::strerror(failure->error));
    threadRunning = calls.startThread(*this);
#else
    threadRunning = startThread();
#endif
    if (!threadRunning)
    {
        // Logged only when the kernel opened; otherwise the fallback was already reported.
        if (kernelWatching())
            sayFallingBack("startThread", "no thread could be started");
#if JUCE_LINUX
        // No thread will ever wait on the descriptors, so they are closed here.
        kernel.close();
#endif
        // Shared so the async stop in the destructor can keep the timer alive after the service is
        // gone.
        pulse = std::make_shared<Pulse>();
        pulse->service = this;
        pulse->startTimer(static_cast<int>(FolderPoller::pollingInterval.count()));
    }
}

WatchService::~WatchService()
{
    if (pulse != nullptr)
    {
        {
            // Waits for a look that runs on the message thread.
            const std::lock_guard<std::mutex> guard(pulse->mutex);
            // Taking the pulse mutex waits out a running callback; any later one sees null and
            // stops its own timer.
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
            // Waking under the lock cuts short the thread's wait so it sees the exit signal;
            // stopThread(-1) then waits without a time limit.
            wake();
        }
        stopThread(-1);
    }
#if JUCE_LINUX
    // Closed only after the thread has stopped, since it may be waiting on these descriptors.
    kernel.close();
#endif
}

void WatchService::Pulse::timerCallback()
{
    // Lock order is the pulse mutex, then the service lock.
    const std::lock_guard<std::mutex> guard(mutex);
    if (service == nullptr)
        return stopTimer();
    const juce::ScopedLock sl(service->lock);
    service->lookAtDueClients();
}

void WatchService::sayFallingBack(const juce::String& call, const juce::String& reason)
{
    juce::Logger::writeToLog("Folder watcher: " + call + " failed (" + reason +
                             "); checking the folders every second instead");
}

bool WatchService::kernelWatching() const
{
#if JUCE_LINUX
    return kernel.isWatching();
#else
    return false;
#endif
}

// Every client's collected notices, in the order the clients came.
void WatchService::flush()
{
    for (const auto& client : clients)
    {
        client->delivery.post(client->owed);
        // Cleared so each notice is posted once; an empty list posts nothing.
        client->owed.clearQuick();
    }
}

void WatchService::lookAtDueClients()
{
    FolderPoller::lookAtDue(clients, kernelWatching());
    flush();
}

void WatchService::wake()
{
#if JUCE_LINUX
    kernel.wake();
#endif
    wakeEvent.signal();
}

void WatchService::rearmAndReport(const WatchClient* caller, const juce::File& callersFolder)
{
#if JUCE_LINUX
    kernel.rearm(clients, caller, callersFolder);
#else
    juce::ignoreUnused(caller, callersFolder);
#endif
    // Rearming may owe notices for folders that came back, so flushing follows it.
    flush();
    wake();
}

void WatchService::giveUpKernel(const char* call, int error)
{
    // Only the first failure while watching is acted on; a failure during shutdown is ignored.
    if (!kernelWatching() || threadShouldExit())
        return;
    sayFallingBack(call, std::strerror(error));
#if JUCE_LINUX
    kernel.stop();
#endif
    // Polled clients are already looked at; the rest are taken over here.
    for (const auto& client : clients)
        if (!client->polled)
            FolderPoller::takeOver(*client);
    flush();
    wake();
}

void WatchService::run()
{
    while (!threadShouldExit())
    {
        int timeout = -1;
        bool watching = false;
        {
            const juce::ScopedLock sl(lock);
#if JUCE_LINUX
            // Given up from another thread: only this one closes what it waits on.
            if (!kernel.isWatching() && kernel.holdsDescriptors())
                kernel.close();
#endif
            watching = kernelWatching();
            timeout = FolderPoller::untilNextLook(clients, watching);
        }

#if JUCE_LINUX
        // The wait runs without the lock, so other threads can change folders and call wake to end
        // it early.
        if (watching)
            kernel.waitForEvents(timeout, clients);
        else
#endif
            wakeEvent.wait(timeout);

        if (threadShouldExit())
            break;
        const juce::ScopedLock sl(lock);
        lookAtDueClients();
    }
}

} // namespace gin
