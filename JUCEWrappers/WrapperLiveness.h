#pragma once

#include "Platform/juce/DestructionBroadcaster.h"

#include <atomic>
#include <memory>

namespace kelvane
{

class BridgingDestructionListenerWrapper;

// Tells a bridge object whether the engine object it points at still exists.
// It registers a destruction listener with the engine object's broadcaster when
// made; the broadcast clears the flag. Released while the engine object lives,
// it removes its listener again; released afterwards, it touches nothing.
//
// Without a broadcaster (an engine object that does not broadcast its
// destruction) there is nothing to watch, and the object counts as alive.
class WrapperLiveness
{
public:
    explicit WrapperLiveness(juce::DestructionBroadcaster* broadcaster);
    ~WrapperLiveness();

    bool isAvailable() const noexcept;

    // The watched broadcaster while it lives, else null.
    juce::DestructionBroadcaster* getBroadcaster() const noexcept;

private:
    juce::DestructionBroadcaster* const broadcaster;
    std::shared_ptr<BridgingDestructionListenerWrapper> _listener;
    std::shared_ptr<std::atomic<bool>> _internalIsAvailable;

    JUCE_DECLARE_NON_COPYABLE(WrapperLiveness)
};

} // namespace kelvane
