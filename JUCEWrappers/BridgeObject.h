#pragma once

#include <juce_events/juce_events.h>

#include <limits>
#include <memory>
#include <type_traits>

namespace kelvane::BridgeObject
{

// True on the framework's message thread, and on a thread that holds the
// message-thread lock: the plug-in clients on Linux make and delete the window
// on the host's thread under that lock, and meanwhile that thread stands in for
// the message thread.
inline bool isMessageThread()
{
    return juce::MessageManager::existsAndIsLockedByCurrentThread();
}

// Adds or removes a listener of an engine object where nothing walks the list
// meanwhile. On the message thread (or under its lock) the change happens at
// once; another thread takes the message-thread lock for it. Without a message
// manager nothing is delivered, so the change happens at once too. When the
// lock can't be had any more (the message loop is shutting down), the change
// still happens: a listener left registered would be called after it is gone.
template <typename Change> void changeListeners(Change&& change)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager())
    {
        change();
        return;
    }

    const juce::MessageManager::Lock lock;
    // Waits for the message thread; fails only when no message can be posted.
    lock.tryEnter();
    change();
}

// Integers cross the bridge as 64-bit values; the engine takes them as int,
// saturated rather than wrapped.
inline int toInt(juce::int64 value) noexcept
{
    return static_cast<int>(
        juce::jlimit<juce::int64>(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value));
}

// Bridge objects are freed on the message thread (or under its lock), where
// their listener registrations are removed without racing the interface. A
// release on another thread hands the object over; if the message can't be
// posted any more (the loop is shutting down), it is freed where it was released.
template <typename Object> void destroyOnMessageThread(Object* object)
{
    if (object == nullptr)
        return;

    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || isMessageThread())
    {
        delete object;
        return;
    }

    auto holder = std::shared_ptr<Object>(object);
    juce::MessageManager::callAsync([holder]() mutable { holder.reset(); });
}

// Takes a newly made bridge object into the shared ownership that every bridge
// object lives in.
template <typename Object> std::shared_ptr<Object> adopt(Object* object)
{
    return std::shared_ptr<Object>(object, [](Object* o) { destroyOnMessageThread(o); });
}

// The engine object behind a bridge-object argument, or null when the argument
// is missing or is not of the expected bridge kind.
template <typename Wrapper, typename Protocol>
auto unwrap(const std::shared_ptr<Protocol>& argument) -> decltype(std::declval<Wrapper&>().getInternalPtr())
{
    if (auto* wrapper = dynamic_cast<Wrapper*>(argument.get()))
        return wrapper->getInternalPtr();

    return nullptr;
}

} // namespace kelvane::BridgeObject
