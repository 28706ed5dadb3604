#include "Platform/SharedInterProcessLock.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace kelvane
{

struct SharedInterProcessLock::Shared
{
    explicit Shared(const juce::String& name) : fileLock(name) {}

    std::recursive_timed_mutex threads;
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
    shared->threads.lock();
    shared->fileLock.enter(-1);
}

bool SharedInterProcessLock::tryEnter(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!shared->threads.try_lock_until(deadline))
        return false;

    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Zero asks the file lock for one attempt.
    if (shared->fileLock.enter(static_cast<int>(std::max<juce::int64>(0, left.count()))))
        return true;

    shared->threads.unlock();
    return false;
}

void SharedInterProcessLock::exit()
{
    shared->fileLock.exit();
    shared->threads.unlock();
}

} // namespace kelvane
