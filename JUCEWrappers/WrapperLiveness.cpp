/*
 * Tracks whether a destruction broadcaster still exists by registering a bridge destruction
 * listener whose callback clears a shared atomic flag. Without a broadcaster nothing is
 * registered, and the flag stays true.
 */
#include "JUCEWrappers/WrapperLiveness.h"

#include "JUCEWrappers/BridgeObject.h"
#include "JUCEWrappers/BridgingDestructionListenerWrapper.h"

namespace kelvane
{

WrapperLiveness::WrapperLiveness(juce::DestructionBroadcaster* broadcasterIn)
    : broadcaster(broadcasterIn), _internalIsAvailable(std::make_shared<std::atomic<bool>>(true))
{
    if (broadcaster == nullptr)
        return;

    _listener = BridgingDestructionListenerWrapper::create();

    // The closure holds the flag weakly: once this object is gone it does nothing.
    std::weak_ptr<std::atomic<bool>> flag = _internalIsAvailable;
    _listener->setCallback(
        [flag]
        {
            if (auto available = flag.lock())
                available->store(false);
        });

    // If the listener has no engine side, nothing is registered and the flag then stays true.
    if (auto* engineListener = _listener->getInternalPtr())
        BridgeObject::changeListeners([&] { broadcaster->addDestructionListener(engineListener); });
}

WrapperLiveness::~WrapperLiveness()
{
    if (broadcaster != nullptr)
        BridgeObject::changeListeners(
            [&]
            {
                // After the callback has run, the broadcaster is treated as gone and is not
                // touched, so removal is skipped.
                if (_internalIsAvailable->load())
                    broadcaster->removeDestructionListener(_listener->getInternalPtr());
            });

    _listener.reset();
}

bool WrapperLiveness::isAvailable() const noexcept
{
    return _internalIsAvailable->load();
}

juce::DestructionBroadcaster* WrapperLiveness::getBroadcaster() const noexcept
{
    // After the callback has run this returns nullptr, so callers never get the old pointer.
    return isAvailable() ? broadcaster : nullptr;
}

} // namespace kelvane
