/*
 * Forwards listener registration from the bridge to a change broadcaster it neither owns nor
 * watches, after unwrapping the bridge listener into the engine-side type. Each registration is
 * passed as a lambda to BridgeObject::changeListeners.
 */
#include "JUCEWrappers/JuceChangeBroadcasterWrapper.h"

#include "JUCEWrappers/BridgeObject.h"
#include "JUCEWrappers/BridgingChangeListenerWrapper.h"

namespace kelvane
{

std::shared_ptr<JuceChangeBroadcasterWrapper>
JuceChangeBroadcasterWrapper::create(juce::ChangeBroadcaster* broadcaster)
{
    return BridgeObject::adopt(new JuceChangeBroadcasterWrapper(broadcaster));
}

void JuceChangeBroadcasterWrapper::addChangeListener(
    std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> listener)
{
    auto* engineListener = BridgeObject::unwrap<BridgingChangeListenerWrapper>(listener);
    // The lambda captures by reference, so it must run before this call returns; the null checks
    // are done outside it.
    if (_internal != nullptr && engineListener != nullptr)
        BridgeObject::changeListeners([&] { _internal->addChangeListener(engineListener); });
}

void JuceChangeBroadcasterWrapper::removeChangeListener(
    std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> listener)
{
    auto* engineListener = BridgeObject::unwrap<BridgingChangeListenerWrapper>(listener);
    if (_internal != nullptr && engineListener != nullptr)
        BridgeObject::changeListeners([&] { _internal->removeChangeListener(engineListener); });
}

} // namespace kelvane
