/*
 * Bridge object owning the engine-side destruction listener. create gives it shared ownership that
 * ends on the message thread, and the engine side reads the closure through callback.
 */
#include "JUCEWrappers/BridgingDestructionListenerWrapper.h"

#include "JUCEWrappers/BridgeObject.h"

namespace kelvane
{

std::shared_ptr<BridgingDestructionListenerWrapper> BridgingDestructionListenerWrapper::create()
{
    return BridgeObject::adopt(new BridgingDestructionListenerWrapper());
}

BridgingDestructionListenerWrapper::BridgingDestructionListenerWrapper()
    : _internal(std::make_unique<BridgingDestructionListener>(*this))
{
}

BridgingDestructionListenerWrapper::~BridgingDestructionListenerWrapper()
{
    // The engine listener goes before the closure it reads; the closure is then released in the
    // body rather than when members are destroyed.
    _internal.reset();
    _callback = nullptr;
}

BridgingDestructionListenerWrapper::Callback BridgingDestructionListenerWrapper::callback()
{
    return _callback;
}

void BridgingDestructionListenerWrapper::setCallback(Callback callback)
{
    _callback = std::move(callback);
}

juce::DestructionListener* BridgingDestructionListenerWrapper::getInternalPtr() const noexcept
{
    return _internal.get();
}

} // namespace kelvane
