#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace kelvane
{

// Keeps the message thread from dispatching while another thread builds,
// changes or destroys state that message-thread callbacks also touch. Plug-in
// clients on Linux create and destroy the processor on the host's thread while
// the framework's own message thread runs timers and change messages. Does
// nothing on the message thread itself. Never for the audio thread.
class MessageThreadExclusion
{
public:
    MessageThreadExclusion() = default;
    explicit MessageThreadExclusion(bool acquireNow)
    {
        if (acquireNow)
            acquire();
    }
    ~MessageThreadExclusion() { release(); }

    MessageThreadExclusion(const MessageThreadExclusion&) = delete;
    MessageThreadExclusion& operator=(const MessageThreadExclusion&) = delete;

    void acquire()
    {
        if (lock == nullptr)
            lock = lockFromOtherThreads();
    }

    void release() { lock.reset(); }

    // Held for one block of code.
    class Scope
    {
    public:
        Scope() : lock(lockFromOtherThreads()) {}

    private:
        std::unique_ptr<juce::MessageManagerLock> lock;
    };

private:
    static std::unique_ptr<juce::MessageManagerLock> lockFromOtherThreads()
    {
        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr
            || juce::MessageManager::existsAndIsCurrentThread())
            return {};
        return std::make_unique<juce::MessageManagerLock>();
    }

    std::unique_ptr<juce::MessageManagerLock> lock;
};

} // namespace kelvane
