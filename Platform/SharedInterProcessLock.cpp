#include "Platform/SharedInterProcessLock.h"

#include <map>
#include <mutex>

namespace kelvane
{

struct SharedInterProcessLock::Shared
{
    explicit Shared(const juce::String& name) : fileLock(name) {}

    std::recursive_mutex threads;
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

void SharedInterProcessLock::exit()
{
    shared->fileLock.exit();
    shared->threads.unlock();
}

} // namespace kelvane
