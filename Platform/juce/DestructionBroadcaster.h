#pragma once

#include "Platform/juce/DestructionListener.h"

#include <juce_core/juce_core.h>

namespace juce
{

// Tells its listeners, last registered first, that it is going, as the last
// step of its destruction. Usable as a base or as a member. There is no lock:
// registering, removing and destroying must not overlap in time.
class DestructionBroadcaster
{
public:
    DestructionBroadcaster() = default;
    DestructionBroadcaster(const DestructionBroadcaster&) = delete;
    DestructionBroadcaster& operator=(const DestructionBroadcaster&) = delete;

    ~DestructionBroadcaster() noexcept
    {
        // The list's walk runs from the back and stays consistent when a
        // callback removes a listener that has not had its turn yet.
        destructionListeners.call([](DestructionListener& listener) { listener.callback(); });
    }

    void addDestructionListener(DestructionListener* listener)
    {
        if (listener != nullptr)
            destructionListeners.add(listener);
    }

    void removeDestructionListener(DestructionListener* listener)
    {
        if (listener != nullptr)
            destructionListeners.remove(listener);
    }

    int getNumDestructionListeners() const noexcept { return destructionListeners.size(); }

    bool hasDestructionListener(DestructionListener* listener) const noexcept
    {
        return destructionListeners.contains(listener);
    }

private:
    ListenerList<DestructionListener, Array<DestructionListener*, DummyCriticalSection>> destructionListeners;
};

} // namespace juce
