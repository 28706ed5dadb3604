/*
 * Hands each change message to the wrapper's closure, wrapping the source broadcaster in a new
 * bridge object on every call; with no closure set, the message is dropped.
 */
#include "JUCEWrappers/BridgingChangeListener.h"

#include "JUCEWrappers/BridgingChangeListenerWrapper.h"
#include "JUCEWrappers/JuceChangeBroadcasterWrapper.h"

namespace kelvane
{

BridgingChangeListener::BridgingChangeListener(BridgingChangeListenerWrapper& owner) : wrapper(owner) {}

BridgingChangeListener::~BridgingChangeListener() = default;

void BridgingChangeListener::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (auto closure = wrapper.changeListenerCallback())
        closure(JuceChangeBroadcasterWrapper::create(source));
}

} // namespace kelvane
