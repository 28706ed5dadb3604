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
    if (_internal == nullptr)
        return;

    if (auto* engineListener = BridgeObject::unwrap<BridgingChangeListenerWrapper>(listener))
        _internal->addChangeListener(engineListener);
}

void JuceChangeBroadcasterWrapper::removeChangeListener(
    std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> listener)
{
    if (_internal == nullptr || !BridgeObject::isMessageThread())
        return;

    if (auto* engineListener = BridgeObject::unwrap<BridgingChangeListenerWrapper>(listener))
        _internal->removeChangeListener(engineListener);
}

} // namespace kelvane
