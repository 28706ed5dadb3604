/*
 * Bridge object owning the engine-side change listener. create puts it in shared ownership that
 * ends on the message thread. The engine side reads the closure through changeListenerCallback
 * each time a change arrives and gets a copy.
 */
#include "JUCEWrappers/BridgingChangeListenerWrapper.h"

#include "JUCEWrappers/BridgeObject.h"

namespace kelvane
{

std::shared_ptr<BridgingChangeListenerWrapper> BridgingChangeListenerWrapper::create()
{
    return BridgeObject::adopt(new BridgingChangeListenerWrapper());
}

BridgingChangeListenerWrapper::BridgingChangeListenerWrapper()
    : _internal(std::make_unique<BridgingChangeListener>(*this))
{
}

// The engine listener goes first, while the closure it reads still exists.
BridgingChangeListenerWrapper::~BridgingChangeListenerWrapper()
{
    _internal.reset();
}

BridgingChangeListenerWrapper::ChangeListenerCallback BridgingChangeListenerWrapper::changeListenerCallback()
{
    return _changeListenerCallback;
}

void BridgingChangeListenerWrapper::setChangeListenerCallback(ChangeListenerCallback callback)
{
    _changeListenerCallback = std::move(callback);
}

juce::ChangeListener* BridgingChangeListenerWrapper::getInternalPtr() const noexcept
{
    return _internal.get();
}

} // namespace kelvane
