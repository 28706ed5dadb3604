/*
 * Bridges a destruction broadcaster to interface-side listeners. create wraps a raw broadcaster
 * pointer. The add and remove calls unwrap a bridge listener to its engine-side listener and pass
 * it on. Each listener change runs inside BridgeObject::changeListeners and is made only if the
 * broadcaster is still available when that change runs.
 */
#include "JUCEWrappers/JuceDestructionBroadcasterWrapper.h"

#include "JUCEWrappers/BridgeObject.h"
#include "JUCEWrappers/BridgingDestructionListenerWrapper.h"

namespace kelvane
{

std::shared_ptr<JuceDestructionBroadcasterWrapper>
JuceDestructionBroadcasterWrapper::create(juce::DestructionBroadcaster* broadcaster)
{
    return BridgeObject::adopt(new JuceDestructionBroadcasterWrapper(broadcaster));
}

// The same pointer feeds the liveness watcher, so availability tracks this exact broadcaster.
JuceDestructionBroadcasterWrapper::JuceDestructionBroadcasterWrapper(
    juce::DestructionBroadcaster* broadcaster)
    : _internal(broadcaster), liveness(broadcaster)
{
}

void JuceDestructionBroadcasterWrapper::addDestructionListener(
    std::shared_ptr<JUCEWrappersSwift::ObjCDestructionListener> listener)
{
    BridgeObject::changeListeners(
        [&]
        {
            // Checked inside the callback rather than before handing it over, so availability is
            // tested when the change is actually made.
            if (isInternalAvailable())
                _internal->addDestructionListener(
                    BridgeObject::unwrap<BridgingDestructionListenerWrapper>(listener));
        });
}

void JuceDestructionBroadcasterWrapper::removeDestructionListener(
    std::shared_ptr<JUCEWrappersSwift::ObjCDestructionListener> listener)
{
    BridgeObject::changeListeners(
        [&]
        {
            if (isInternalAvailable())
                _internal->removeDestructionListener(
                    BridgeObject::unwrap<BridgingDestructionListenerWrapper>(listener));
        });
}

} // namespace kelvane
