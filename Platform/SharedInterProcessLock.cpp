#include "Platform/SharedInterProcessLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kelvane
{

namespace
{
using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;
using Entry = SharedInterProcessLock::Entry;

std::mutex folderMutex;
juce::File& temporaryFolder()
{
    static juce::File folder("/tmp");
    return folder;
}

juce::File userFolder()
{
    const std::lock_guard<std::mutex> guard(folderMutex);
    return temporaryFolder().getChildFile("kelvane-locks-" +
                                          juce::String(static_cast<juce::int64>(::geteuid())));
}

// The name as one entry of the folder.
juce::String fileNameFor(const juce::String& name)
{
    const auto fileName = name.replaceCharacter('/', '_');
    return fileName.isEmpty() || fileName == "." || fileName == ".." ? "_" + fileName : fileName;
}

juce::String describeErrno(int error)
{
    return juce::String(std::strerror(error));
}

// Every descriptor the lock opens, as its number plus one (0: a free slot).
// A lock of an open file, and a folder's flock, lasts while any process has
// that open file: a child forked without exec would keep the lock from
// everyone for as long as it outlives its parent's hold. The child closes
// them all at once, without taking any mutex.
std::array<std::atomic<int>, 256> openDescriptors{};

void closeInForkedChild()
{
    for (auto& slot : openDescriptors)
        if (const int number = slot.exchange(0); number > 0)
            ::close(number - 1);
}

// Installed once per copy of this code; the C library drops it when the
// plug-in is unloaded.
void closeLockDescriptorsInForkedChildren()
{
    static std::once_flag installed;
    std::call_once(installed, [] { ::pthread_atfork(nullptr, nullptr, &closeInForkedChild); });
}

// An open descriptor of the lock's, closed when this goes; in a forked
// child, where it has been closed already, it is no longer valid.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int opened) : number(opened)
    {
        if (number < 0)
            return;
        for (std::size_t i = 0; i < openDescriptors.size(); ++i)
        {
            int expected = 0;
            if (openDescriptors[i].compare_exchange_strong(expected, number + 1))
            {
                slot = static_cast<int>(i);
                return;
            }
        }
    }
    ~Descriptor() { close(); }

    Descriptor(Descriptor&& other) noexcept
        : number(std::exchange(other.number, -1)), slot(std::exchange(other.slot, -1))
    {
    }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other)
        {
            close();
            number = std::exchange(other.number, -1);
            slot = std::exchange(other.slot, -1);
        }
        return *this;
    }

    // The descriptor, or -1 when there is none (or a forked child closed it).
    int get() const noexcept
    {
        if (number < 0 || (slot >= 0 && openDescriptors[static_cast<std::size_t>(slot)].load() != number + 1))
            return -1;
        return number;
    }
    explicit operator bool() const noexcept { return get() >= 0; }

    void close() noexcept
    {
        if (number < 0)
            return;
        int expected = number + 1;
        if (slot < 0 || openDescriptors[static_cast<std::size_t>(slot)].compare_exchange_strong(expected, 0))
            ::close(number);
        number = -1;
        slot = -1;
    }

private:
    int number = -1;
    int slot = -1;
};

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The lock file names its own device and inode. One made by a taker under
// the folder's exclusive flock does; one that something else put in the
// lock's place (a new empty file, a copy, an older version's file) does not,
// and may stand where a held file was removed, so it is taken on only under
// the exclusive flock, when nobody holds or waits for a lock of the folder.
juce::String identityOf(const struct stat& info)
{
    return juce::String(static_cast<juce::int64>(info.st_dev)) + " " +
           juce::String(static_cast<juce::int64>(info.st_ino)) + "\n";
}

bool carriesItsIdentity(int handle, const struct stat& info)
{
    const auto expected = identityOf(info);
    char text[64] = {};
    const auto length = ::pread(handle, text, sizeof(text), 0);
    return length == static_cast<ssize_t>(expected.getNumBytesAsUTF8()) &&
           std::memcmp(text, expected.toRawUTF8(), static_cast<std::size_t>(length)) == 0;
}

bool writeIdentity(int handle, const struct stat& info)
{
    const auto text = identityOf(info);
    const auto length = static_cast<ssize_t>(text.getNumBytesAsUTF8());
    return ::ftruncate(handle, 0) == 0 && ::pwrite(handle, text.toRawUTF8(), static_cast<std::size_t>(length), 0) == length;
}

// Removes the entry, a folder with what it holds, without following links.
void removeEntry(int folder, const char* entryName, int depth)
{
    if (::unlinkat(folder, entryName, 0) == 0 || (errno != EISDIR && errno != EPERM))
        return;
    if (depth < 8)
    {
        const int inner = ::openat(folder, entryName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner >= 0)
        {
            if (DIR* listing = ::fdopendir(::dup(inner)))
            {
                std::vector<std::string> names;
                while (const auto* entry = ::readdir(listing))
                    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                        names.emplace_back(entry->d_name);
                ::closedir(listing);
                for (const auto& n : names)
                    removeEntry(inner, n.c_str(), depth + 1);
            }
            ::close(inner);
        }
    }
    ::unlinkat(folder, entryName, AT_REMOVEDIR);
}

// While others could write to the user's folder they could have put anything
// in it: only the user's own regular files stay. A lock file that is held is
// one of those, so no hold is lost.
void removeWhatIsNotTheUsers(int folder)
{
    DIR* listing = ::fdopendir(::dup(folder));
    if (listing == nullptr)
        return;
    ::rewinddir(listing);
    std::vector<std::string> foreign;
    while (const auto* entry = ::readdir(listing))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat info
        {
        };
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid())
            continue;
        foreign.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    for (const auto& n : foreign)
        removeEntry(folder, n.c_str(), 0);
}

// The user's lock folder, opened for locking, or why it cannot be. It is
// looked at first without being read or followed: one that belongs to
// another user, or is a link, is refused; the user's own with a wrong mode
// (open to others, or unreadable after a narrow umask) is made the user's
// alone again and cleared of what others may have put in it meanwhile.
struct OpenedFolder
{
    Descriptor handle;
    juce::String problem;
};

OpenedFolder openLockFolder(const juce::String& folderPath)
{
    if (::mkdir(folderPath.toRawUTF8(), S_IRWXU) != 0 && errno != EEXIST)
        return {{}, "cannot make the folder " + folderPath + ": " + describeErrno(errno)};

    const Descriptor place(::open(folderPath.toRawUTF8(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info
    {
    };
    if (!place || ::fstat(place.get(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {{}, folderPath + " is not a folder: " + describeErrno(errno)};
    if (info.st_uid != ::geteuid())
        return {{}, folderPath + " belongs to another user"};

    const bool repair = (info.st_mode & 07777) != S_IRWXU;
    if (repair)
    {
        const auto self = "/proc/self/fd/" + juce::String(place.get());
        if (::chmod(self.toRawUTF8(), S_IRWXU) != 0)
            return {{}, "cannot make the folder " + folderPath + " the user's alone: " + describeErrno(errno)};
    }

    Descriptor handle(::open(folderPath.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened
    {
    };
    if (!handle)
        return {{}, "cannot open the folder " + folderPath + ": " + describeErrno(errno)};
    if (::fstat(handle.get(), &opened) != 0 || !sameFile(opened, info))
        return {{}, "the folder " + folderPath + " was replaced while it was opened"};
    if (repair)
    {
        removeWhatIsNotTheUsers(handle.get());
        juce::Logger::writeToLog("The lock folder " + folderPath +
                                 " had a wrong mode; it is the user's alone again");
    }
    return {std::move(handle), {}};
}

// Locks of the open file, not of the process, where the system has them: a
// host may load two copies of the plug-in (its LV2 and its VST3), each with
// its own in-process part, and a process's lock would let both in at once and
// be released for both by either one's close.
#if defined(F_OFD_SETLK)
constexpr int lockCommand = F_OFD_SETLK;
constexpr int waitingLockCommand = F_OFD_SETLKW;
#else
constexpr int lockCommand = F_SETLK;
constexpr int waitingLockCommand = F_SETLKW;
#endif

enum class FileLockResult
{
    held,
    busy,
    failed
};

// Pauses a little before the next try; false when the deadline has passed.
bool pauseBeforeNextTry(Deadline deadline)
{
    auto pause = std::chrono::milliseconds(10);
    if (deadline)
    {
        const auto now = Clock::now();
        if (now >= *deadline)
            return false;
        pause = std::min(pause, std::chrono::ceil<std::chrono::milliseconds>(*deadline - now));
    }
    std::this_thread::sleep_for(pause);
    return true;
}

// The system's record lock on the whole file: waited for in the kernel
// without a deadline, else tried every few milliseconds until it passes.
FileLockResult lockWholeFile(int handle, Deadline deadline, juce::String& problem)
{
    struct flock request
    {
    };
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET;

    for (;;)
    {
        if (::fcntl(handle, deadline ? lockCommand : waitingLockCommand, &request) == 0)
            return FileLockResult::held;

        const int error = errno;
        if (error == EINTR)
            continue;
        // A wait that the system takes for a deadlock with another process is
        // tried again: that process lets go of its own lock in time.
        if (error != EACCES && error != EAGAIN && error != EDEADLK)
        {
            problem = "cannot lock: " + describeErrno(error);
            return FileLockResult::failed;
        }
        if (!pauseBeforeNextTry(deadline))
            return FileLockResult::busy;
    }
}

void unlockWholeFile(int handle)
{
    struct flock request
    {
    };
    request.l_type = F_UNLCK;
    request.l_whence = SEEK_SET;
    while (handle >= 0 && ::fcntl(handle, lockCommand, &request) != 0 && errno == EINTR)
    {
    }
}

// The folder's own lock, shared or exclusive, within the deadline.
FileLockResult lockFolder(int handle, int operation, Deadline deadline, juce::String& problem)
{
    for (;;)
    {
        if (::flock(handle, operation | (deadline ? LOCK_NB : 0)) == 0)
            return FileLockResult::held;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK)
        {
            problem = "cannot lock the folder: " + describeErrno(error);
            return FileLockResult::failed;
        }
        if (!pauseBeforeNextTry(deadline))
            return FileLockResult::busy;
    }
}
} // namespace

// The process-wide part: which thread holds the lock and how often, and the
// lock file while it is held. A timed standard mutex would do for the
// threads, but the thread sanitizer cannot follow one; a condition variable
// it can.
//
// The lock held is the one at the lock file's path. A hold on a file alone
// would not do: a file removed while held (a cleaner of the temporary
// folder, the user's rm) would be made anew by the next taker, who would
// lock that one and be in beside the holder. So a holder (and a waiter) also
// keeps a shared flock of the user's folder, and the lock file is made, or a
// file found in its place taken on (see carriesItsIdentity), only under the
// folder's exclusive flock, which nobody gets while anyone holds or waits for
// a lock in the folder; and a lock taken is kept only when the file at the
// path is still the one locked, else it is let go and taken again.
struct SharedInterProcessLock::Shared
{
    explicit Shared(const juce::String& lockName) : name(lockName)
    {
        closeLockDescriptorsInForkedChildren();
    }

    ~Shared() { release(); }

    Entry enter(Deadline deadline, juce::String* why)
    {
        switch (enterThreads(deadline))
        {
        case ThreadEntry::timedOut:
            return Entry::busy;
        case ThreadEntry::again:
            return Entry::held;
        case ThreadEntry::first:
            break;
        }

        // Only the thread that holds the in-process part gets here, so the
        // descriptors are its alone.
        juce::String problem;
        const auto entry = take(deadline, problem);
        if (entry == Entry::held)
        {
            told = false;
            return entry;
        }
        if (entry == Entry::unusable)
        {
            if (!told.exchange(true))
                juce::Logger::writeToLog("The lock \"" + name +
                                         "\" cannot be used, so it is not entered: " + problem);
            if (why != nullptr)
                *why = problem;
        }
        exitThreads();
        return entry;
    }

    void exit()
    {
        {
            const std::lock_guard<std::mutex> guard(mutex);
            jassert(depth > 0 && owner == std::this_thread::get_id());
            if (depth == 0 || owner != std::this_thread::get_id())
                return;
            if (depth == 1)
                release();
        }
        exitThreads();
    }

private:
    enum class ThreadEntry
    {
        first,
        again,
        timedOut
    };

    Entry take(Deadline deadline, juce::String& problem)
    {
        const auto folderPath = userFolder().getFullPathName();
        const auto fileName = fileNameFor(name);
        const auto filePath = folderPath + "/" + fileName;
        const auto folderLock = [&](int handle, int operation)
        {
            switch (lockFolder(handle, operation, deadline, problem))
            {
            case FileLockResult::held:
                return Entry::held;
            case FileLockResult::busy:
                return Entry::busy;
            case FileLockResult::failed:
                break;
            }
            problem = folderPath + ": " + problem;
            return Entry::unusable;
        };
        const auto usable = [&](const Descriptor& file, struct stat& info)
        {
            if (::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
                return true;
            problem = filePath + " is not a file of this user";
            return false;
        };

        for (;;)
        {
            auto opened = openLockFolder(folderPath);
            if (!opened.handle)
            {
                problem = opened.problem;
                return Entry::unusable;
            }
            const int folder = opened.handle.get();
            if (const auto entry = folderLock(folder, LOCK_SH); entry != Entry::held)
                return entry;

            struct stat locked
            {
            };
            Descriptor file(::openat(folder, fileName.toRawUTF8(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (!file && errno != ENOENT)
            {
                problem = "cannot open " + filePath + ": " + describeErrno(errno);
                return Entry::unusable;
            }
            if (file && !usable(file, locked))
                return Entry::unusable;

            bool exclusive = false;
            if (!file || !carriesItsIdentity(file.get(), locked))
            {
                // Made, or taken on, under the exclusive flock only.
                file.close();
                ::flock(folder, LOCK_UN);
                if (const auto entry = folderLock(folder, LOCK_EX); entry != Entry::held)
                    return entry;
                file = Descriptor(::openat(folder, fileName.toRawUTF8(),
                                           O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR));
                if (!file)
                {
                    problem = "cannot make " + filePath + ": " + describeErrno(errno);
                    return Entry::unusable;
                }
                if (!usable(file, locked))
                    return Entry::unusable;
                if (carriesItsIdentity(file.get(), locked) || writeIdentity(file.get(), locked))
                    continue;
                // Nothing can be written there (a full disk): the file is
                // taken as it is, now, while nobody else can be in.
                exclusive = true;
            }

            switch (lockWholeFile(file.get(), deadline, problem))
            {
            case FileLockResult::held:
                break;
            case FileLockResult::busy:
                return Entry::busy;
            case FileLockResult::failed:
                problem = filePath + ": " + problem;
                return Entry::unusable;
            }

            struct stat atPath
            {
            };
            if (::fstatat(folder, fileName.toRawUTF8(), &atPath, AT_SYMLINK_NOFOLLOW) == 0 &&
                sameFile(atPath, locked))
            {
                if (exclusive)
                    ::flock(folder, LOCK_SH);
                fileHandle = std::move(file);
                folderHold = std::move(opened.handle);
                return Entry::held;
            }
            // Removed or replaced while it was waited for: not the lock.
            unlockWholeFile(file.get());
        }
    }

    void release()
    {
        unlockWholeFile(fileHandle.get());
        fileHandle.close();
        if (folderHold)
            ::flock(folderHold.get(), LOCK_UN);
        folderHold.close();
    }

    // Waits until no other thread holds the lock, without end when there is
    // no deadline.
    ThreadEntry enterThreads(Deadline deadline)
    {
        std::unique_lock<std::mutex> hold(mutex);
        const auto me = std::this_thread::get_id();
        if (depth > 0 && owner == me)
        {
            ++depth;
            return ThreadEntry::again;
        }
        while (depth > 0)
        {
            if (!deadline)
            {
                released.wait(hold);
                continue;
            }
            const auto now = Clock::now();
            if (now >= *deadline)
                return ThreadEntry::timedOut;
            released.wait_until(hold, std::chrono::system_clock::now() + (*deadline - now));
        }
        owner = me;
        depth = 1;
        return ThreadEntry::first;
    }

    void exitThreads()
    {
        {
            const std::lock_guard<std::mutex> guard(mutex);
            if (--depth > 0)
                return;
            owner = {};
        }
        released.notify_one();
    }

    const juce::String name;
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;
    int depth = 0;
    Descriptor fileHandle;
    Descriptor folderHold;
    std::atomic<bool> told{false};
};

namespace
{
std::mutex registryMutex;
std::map<juce::String, std::weak_ptr<SharedInterProcessLock::Shared>>& registry()
{
    static std::map<juce::String, std::weak_ptr<SharedInterProcessLock::Shared>> locks;
    return locks;
}
} // namespace

SharedInterProcessLock::SharedInterProcessLock(const juce::String& lockName) : name(lockName)
{
    // Names that come to one file share one part: closing any handle of a
    // file releases the process's lock on it.
    const std::lock_guard<std::mutex> guard(registryMutex);
    auto& slot = registry()[fileNameFor(name)];
    shared = slot.lock();
    if (shared == nullptr)
    {
        shared = std::make_shared<Shared>(name);
        slot = shared;
    }
}

SharedInterProcessLock::~SharedInterProcessLock()
{
    const std::lock_guard<std::mutex> guard(registryMutex);
    shared.reset();
    const auto it = registry().find(fileNameFor(name));
    if (it != registry().end() && it->second.expired())
        registry().erase(it);
}

bool SharedInterProcessLock::enter()
{
    return shared->enter(std::nullopt, nullptr) == Entry::held;
}

bool SharedInterProcessLock::tryEnter(std::chrono::milliseconds timeout)
{
    return attempt(timeout) == Entry::held;
}

SharedInterProcessLock::Entry SharedInterProcessLock::attempt(std::chrono::milliseconds timeout,
                                                              juce::String* problem)
{
    return shared->enter(Clock::now() + timeout, problem);
}

void SharedInterProcessLock::exit()
{
    shared->exit();
}

juce::File SharedInterProcessLock::getFile(const juce::String& name)
{
    return userFolder().getChildFile(fileNameFor(name));
}

void SharedInterProcessLock::setTemporaryFolder(const juce::File& folder)
{
    const std::lock_guard<std::mutex> guard(folderMutex);
    temporaryFolder() = folder;
}

juce::File SharedInterProcessLock::getTemporaryFolder()
{
    const std::lock_guard<std::mutex> guard(folderMutex);
    return temporaryFolder();
}

} // namespace kelvane
