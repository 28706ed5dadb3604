#pragma once

#include <juce_events/juce_events.h>

namespace kelvane
{

class BridgingChangeListenerWrapper;

// The engine side of a change listener bridge object: hands each delivered
// change message to the bridge object's closure, where it is delivered.
class BridgingChangeListener : public juce::ChangeListener
{
public:
    explicit BridgingChangeListener(BridgingChangeListenerWrapper& owner);
    ~BridgingChangeListener() override;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

private:
    BridgingChangeListenerWrapper& wrapper;

    JUCE_DECLARE_NON_COPYABLE(BridgingChangeListener)
};

} // namespace kelvane
