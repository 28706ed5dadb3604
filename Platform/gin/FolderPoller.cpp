/*
 * Decides which clients are polled and when each is next due, and turns two looks at each folder
 * into owed notices. lookAtDue and untilNextLook share each client's nextLook. takeOver primes the
 * snapshots and owes every present file, so the first later look reports only what changed after
 * it.
 */
#include "Platform/gin/FolderPoller.h"

#include <algorithm>
#include <optional>

namespace gin
{

std::chrono::milliseconds FolderPoller::intervalFor(const WatchClient& client)
{
    return client.polled ? pollingInterval : fallbackInterval;
}

void FolderPoller::lookAtDue(const WatchClients& clients, bool kernelWatching)
{
    const auto now = WatchClient::Clock::now();
    for (const auto& client : clients)
    {
        // A client that is not looked at, or not yet due, is skipped with its nextLook unchanged.
        if (!isLookedAt(*client, kernelWatching) || now < client->nextLook)
            continue;
        for (const auto& folder : client->folders)
        {
            auto after = FolderSnapshot::of(folder);
            auto& before = client->snapshots[folder];
            // Changes since the last look are appended to owed, and the new look then becomes the
            // one to compare against next time.
            before.compare(folder, after, client->owed);
            before = std::move(after);
        }
        // The next due time counts from the start of this pass, not from when its looks finished.
        client->nextLook = now + intervalFor(*client);
    }
}

int FolderPoller::untilNextLook(const WatchClients& clients, bool kernelWatching)
{
    std::optional<WatchClient::Clock::time_point> next;
    for (const auto& client : clients)
        if (isLookedAt(*client, kernelWatching) && (!next || client->nextLook < *next))
            next = client->nextLook;
    if (!next)
        return -1;
    // Rounded up, so the wait never ends before the client is due. It is then clamped: a time
    // already past, e.g. -5, gives 0, and no wait is longer than 60000 ms.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - WatchClient::Clock::now()).count();
    return static_cast<int>(std::clamp<juce::int64>(wait, 0, 60000));
}

void FolderPoller::takeOver(WatchClient& client)
{
    for (const auto& folder : client.folders)
    {
        client.snapshots[folder] = FolderSnapshot::of(folder);
        client.owed.addArray(FolderSnapshot::everyFileIn(folder));
    }
    client.nextLook = WatchClient::Clock::now() + intervalFor(client);
}

} // namespace gin
