#include "Platform/gin/InotifyWatching.h"

#if JUCE_LINUX

#include <cerrno>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace gin
{

namespace
{

constexpr std::uint32_t contentMask =
    IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO;
// A parent stands in for a missing folder until the next folder on the way,
// or a link to one, appears in it.
constexpr std::uint32_t wayMask = IN_CREATE | IN_MOVED_TO;
// Every folder on the path, and every link on it, says when it goes: a moved
// folder keeps its watch, which then watches the wrong place; a deleted one
// loses it (IN_IGNORED, always reported).
constexpr std::uint32_t selfMask = IN_DELETE_SELF | IN_MOVE_SELF;

// Links that lead to links: as many as the kernel follows.
constexpr int maxLinkDepth = 8;

std::optional<FileSystemWatcher::FileSystemEvent> eventFor(std::uint32_t eventMask)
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

} // namespace

InotifyWatching::InotifyWatching(const FileSystemWatcher::NativeCalls& nativeCalls,
                                 juce::CriticalSection& serviceLock, GiveUp onGivingUp)
    : calls(nativeCalls), lock(serviceLock), giveUp(std::move(onGivingUp))
{
}

InotifyWatching::~InotifyWatching()
{
    close();
}

std::optional<InotifyWatching::Failure> InotifyWatching::open()
{
    std::optional<Failure> failure;
    inotifyFd = calls.inotifyInit(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd < 0)
        failure = Failure{"inotify_init1", errno};
    else if (wakeFd = calls.eventFd(0, EFD_NONBLOCK | EFD_CLOEXEC); wakeFd < 0)
        failure = Failure{"eventfd", errno};
    watching = !failure;
    if (failure)
        close();
    return failure;
}

void InotifyWatching::stop()
{
    watching = false;
    removeEveryWatch();
}

void InotifyWatching::close()
{
    if (inotifyFd >= 0)
        ::close(inotifyFd);
    if (wakeFd >= 0)
        ::close(wakeFd);
    inotifyFd = -1;
    wakeFd = -1;
    watching = false;
    watches.clear();
    descriptors.clear();
}

void InotifyWatching::wake()
{
    if (wakeFd >= 0)
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof(one));
    }
}

void InotifyWatching::removeEveryWatch()
{
    for (const auto& entry : watches)
        inotify_rm_watch(inotifyFd, entry.first);
    watches.clear();
    descriptors.clear();
}

// Each folder asked for by a client that is not polled, with those clients,
// in the order they came.
WantedFolders InotifyWatching::wantedFolders(const WatchClients& clients) const
{
    WantedFolders wanted;
    if (watching)
        for (const auto& client : clients)
            if (!client->polled)
                for (const auto& folder : client->folders)
                    wanted[folder].push_back(client.get());
    return wanted;
}

// The watches that what exists now asks for: on each folder asked for that
// exists, its content; else on its nearest existing parent, what appears
// there; on every existing folder and link above, their going. Every path on
// the way goes into the way.
InotifyWatching::Needed InotifyWatching::neededWatches(const WantedFolders& wanted,
                                                       std::set<juce::String>& way) const
{
    Needed needed;
    way.clear();
    for (const auto& entry : wanted)
        walk(entry.first, true, 0, needed, way);
    return needed;
}

// The watches on the way to a path, from it up to the root. A link's target
// is a way of its own: when it goes and comes back, or is made again, nothing
// on the link's path hears of it. A target that exists is watched through the
// link already and only needs its going heard.
void InotifyWatching::walk(const juce::File& path, bool asked, int depth, Needed& needed,
                           std::set<juce::String>& way) const
{
    bool standInFound = false;
    for (auto step = path;; step = step.getParentDirectory())
    {
        way.insert(step.getFullPathName());
        if (step.isSymbolicLink())
        {
            needed[{step.getFullPathName(), true}] |= selfMask;
            if (depth < maxLinkDepth)
                walk(step.getLinkedTarget(), false, depth + 1, needed, way);
        }
        if (step.isDirectory())
        {
            auto& mask = needed[{step.getFullPathName(), false}];
            mask |= selfMask;
            if (!standInFound && step == path)
                mask |= asked ? contentMask : 0;
            else if (!standInFound)
                mask |= wayMask;
            standInFound = true;
        }
        if (step.getParentDirectory() == step)
            break;
    }
}

// The content watch of each folder asked for.
std::map<juce::String, int> InotifyWatching::contentWatches(const WantedFolders& wanted) const
{
    std::map<juce::String, int> found;
    for (const auto& entry : wanted)
    {
        const auto descriptor = descriptors.find({entry.first.getFullPathName(), false});
        if (descriptor != descriptors.end())
            if (const auto watch = watches.find(descriptor->second);
                watch != watches.end() && (watch->second.mask & IN_MODIFY) != 0)
                found[entry.first.getFullPathName()] = descriptor->second;
    }
    return found;
}

// Sets up every needed watch. The kernel gives a path the watch its folder
// already has, and a new one when the path leads elsewhere now; a watch no
// path needs any more is removed. False when the kernel's watching had to be
// given up.
bool InotifyWatching::apply(const Needed& needed, const WantedFolders& wanted)
{
    std::map<Key, int> nowDescriptors;
    std::map<int, Watch> nowWatches;
    for (const auto& [key, mask] : needed)
    {
        const std::uint32_t flags = key.link ? IN_DONT_FOLLOW : IN_ONLYDIR;
        const auto path = key.path.toRawUTF8();
        const auto descriptor = calls.inotifyAddWatch(inotifyFd, path, mask | flags);
        if (descriptor < 0)
        {
            const auto error = errno;
            // Gone between the look and the watch: the next look sees it.
            if (error == ENOENT || error == ENOTDIR || error == ELOOP)
                continue;
            // A folder far above that may not be read only loses the notice
            // of its own move.
            if (error == EACCES && wanted.find(juce::File(key.path)) == wanted.end() && (mask & wayMask) == 0)
                continue;
            // Out of watches (the user's limit) or not allowed.
            giveUp("inotify_add_watch", error);
            return false;
        }

        auto& watch = nowWatches[descriptor];
        // One folder reached by two paths: the kernel kept the last mask.
        if (watch.mask != 0 && (watch.mask | mask) != mask)
            calls.inotifyAddWatch(inotifyFd, path, watch.mask | mask | flags);
        watch.mask |= mask;
        watch.keys.push_back(key);
        nowDescriptors[key] = descriptor;
    }

    for (const auto& entry : watches)
        if (nowWatches.find(entry.first) == nowWatches.end())
            inotify_rm_watch(inotifyFd, entry.first);
    watches = std::move(nowWatches);
    descriptors = std::move(nowDescriptors);
    return true;
}

void InotifyWatching::rearm(const WatchClients& clients, const WatchClient* caller,
                            const juce::File& callersFolder, const std::set<int>& moved)
{
    if (!watching)
        return;
    const auto wanted = wantedFolders(clients);
    const auto before = contentWatches(wanted);

    // Folders come and go between a look and a watch: a folder can vanish
    // before its watch is set, or appear in a parent before the parent's
    // watch is, which then never hears of it. So look again after every
    // change, until a look finds what the last one found.
    Needed applied;
    for (int pass = 0; pass < 8; ++pass)
    {
        const auto needed = neededWatches(wanted, wayPaths);
        if (pass > 0 && needed == applied)
            break;
        if (!apply(needed, wanted))
            return;
        applied = needed;
    }

    for (const auto& [path, descriptor] : contentWatches(wanted))
    {
        const auto old = before.find(path);
        if (old != before.end() && old->second == descriptor && moved.count(descriptor) == 0)
            continue;
        const juce::File folder(path);
        const auto notices = FolderSnapshot::everyFileIn(folder);
        for (auto* client : wanted.at(folder))
            if (!(client == caller && folder == callersFolder))
                client->owed.addArray(notices);
    }
}

// Turns one event into notices for the clients that asked for its folder, or
// into the need to set the watches up again.
void InotifyWatching::handle(const inotify_event& event, const WantedFolders& wanted, bool& rearmNeeded,
                             std::set<int>& moved)
{
    const auto watch = watches.find(event.wd);
    if (watch == watches.end())
        return;

    if (event.mask & IN_IGNORED)
    {
        for (const auto& key : watch->second.keys)
            descriptors.erase(key);
        watches.erase(watch);
        rearmNeeded = true;
        return;
    }
    if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF))
    {
        // Whatever was reached through it is somewhere else now: what happens
        // there until the watches are set up again is not news of the paths
        // asked for.
        for (const auto& key : watch->second.keys)
            for (const auto& [other, descriptor] : descriptors)
                if (other.path == key.path || juce::File(other.path).isAChildOf(juce::File(key.path)))
                    moved.insert(descriptor);
        rearmNeeded = true;
        return;
    }
    if (event.len == 0 || moved.count(event.wd) != 0)
        return;

    const auto name = juce::String::fromUTF8(event.name);
    for (const auto& key : watch->second.keys)
    {
        if (key.link)
            continue;
        const juce::File folder(key.path);
        const auto child = folder.getChildFile(name);

        // A folder on the way, or a link standing for one, appeared or went.
        if ((event.mask & (IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM)) != 0 &&
            wayPaths.count(child.getFullPathName()) != 0)
            rearmNeeded = true;

        const auto clientsOfFolder = wanted.find(folder);
        if (clientsOfFolder != wanted.end())
            if (const auto kind = eventFor(event.mask))
                for (auto* client : clientsOfFolder->second)
                    client->owed.add({folder, child, *kind});
    }
}

void InotifyWatching::readEvents(const WatchClients& clients)
{
    bool rearmNeeded = false;
    bool overflowed = false;
    std::set<int> moved;
    alignas(inotify_event) char buffer[16384];

    for (;;)
    {
        const auto length = ::read(inotifyFd, buffer, sizeof(buffer));
        if (length <= 0)
            break;

        // Held across the batch, so no watch changes under it.
        const juce::ScopedLock sl(lock);
        if (!watching)
            return;
        const auto wanted = wantedFolders(clients);
        for (ssize_t offset = 0; offset < length;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);

            if (event->mask & IN_Q_OVERFLOW)
                overflowed = true;
            else
                handle(*event, wanted, rearmNeeded, moved);
        }
    }

    const juce::ScopedLock sl(lock);
    // After an overflow the kernel dropped events, a dropped watch's among
    // them perhaps: start afresh, and every file may have changed.
    if (overflowed && watching)
        removeEveryWatch();
    if (overflowed || rearmNeeded)
        rearm(clients, nullptr, {}, moved);
}

void InotifyWatching::failWithLock(const char* call, int error)
{
    const juce::ScopedLock sl(lock);
    giveUp(call, error);
}

void InotifyWatching::waitForEvents(int timeout, const WatchClients& clients)
{
    pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const auto ready = calls.poll(fds, 2, timeout);
    if (ready < 0 && errno == EINTR)
        return;

    if (ready < 0 || (fds[0].revents & (POLLERR | POLLNVAL)) != 0)
        return failWithLock("poll", ready < 0 ? errno : EBADF);

    if (fds[1].revents & (POLLERR | POLLNVAL | POLLHUP))
        return failWithLock("eventfd", EBADF);

    if (fds[1].revents & POLLIN)
    {
        std::uint64_t count = 0;
        if (::read(wakeFd, &count, sizeof(count)) < 0 && errno != EAGAIN)
            return failWithLock("eventfd", errno);
    }

    if (fds[0].revents & POLLIN)
        readEvents(clients);
}

} // namespace gin

#endif
