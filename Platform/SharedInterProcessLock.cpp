#include "Platform/SharedInterProcessLock.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace kelvane
{

// The process-wide part: which thread holds the lock and how often, and the
// file lock. A timed standard mutex would do for the threads, but the thread
// sanitizer cannot follow one; a condition variable it can.
struct SharedInterProcessLock::Shared
{
    explicit Shared(const juce::String& name) : fileLock(name) {}

    // Waits until no other thread holds the lock, without end when there is
    // no deadline; false when the deadline passed first.
    bool enterThreads(std::optional<std::chrono::steady_clock::time_point> deadline)
    {
        std::unique_lock<std::mutex> hold(mutex);
        const auto me = std::this_thread::get_id();
        if (depth > 0 && owner == me)
        {
            ++depth;
            return true;
        }
        while (depth > 0)
        {
            if (!deadline)
            {
                released.wait(hold);
                continue;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= *deadline)
                return false;
            released.wait_until(hold, std::chrono::system_clock::now() + (*deadline - now));
        }
        owner = me;
        depth = 1;
        return true;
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

    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;
    int depth = 0;
    juce::InterProcessLock fileLock;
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
    const std::lock_guard<std::mutex> guard(registryMutex);
    auto& slot = registry()[name];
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
    const auto it = registry().find(name);
    if (it != registry().end() && it->second.expired())
        registry().erase(it);
}

void SharedInterProcessLock::enter()
{
    shared->enterThreads(std::nullopt);
    shared->fileLock.enter(-1);
}

bool SharedInterProcessLock::tryEnter(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!shared->enterThreads(deadline))
        return false;

    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Zero asks the file lock for one attempt.
    if (shared->fileLock.enter(static_cast<int>(std::max<juce::int64>(0, left.count()))))
        return true;

    shared->exitThreads();
    return false;
}

void SharedInterProcessLock::exit()
{
    shared->fileLock.exit();
    shared->exitThreads();
}

} // namespace kelvane
