#pragma once

#include "Platform/gin/WatchClient.h"

#include <chrono>

namespace gin
{

// Looks at the folders of the clients that are polled: those that asked for
// it, and every client once the kernel's watching has stopped. Each look
// compares what a folder holds with the last look. With the service's lock
// held.
class FolderPoller
{
public:
    // Polling as asked for; the fallback's once a second, as said in the log.
    static constexpr std::chrono::milliseconds pollingInterval{200};
#if JUCE_LINUX
    static constexpr std::chrono::milliseconds fallbackInterval{1000};
#else
    static constexpr std::chrono::milliseconds fallbackInterval{200};
#endif

    static std::chrono::milliseconds intervalFor(const WatchClient& client);

    static bool isLookedAt(const WatchClient& client, bool kernelWatching)
    {
        return client.polled || !kernelWatching;
    }

    // Looks at every client that is due; what changed is owed to it.
    static void lookAtDue(const WatchClients& clients, bool kernelWatching);

    // Milliseconds until a client is due, or -1.
    static int untilNextLook(const WatchClients& clients, bool kernelWatching);

    // Starts looking at a client that the kernel watched until now: every
    // file it holds is owed, for what may have gone unseen.
    static void takeOver(WatchClient& client);
};

} // namespace gin
