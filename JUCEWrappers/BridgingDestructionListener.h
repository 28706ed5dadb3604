#pragma once

#include "Platform/juce/DestructionListener.h"

#include <juce_core/juce_core.h>

namespace kelvane
{

class BridgingDestructionListenerWrapper;

// The engine side of a destruction listener bridge object: registered with a
// destruction broadcaster, it calls its bridge object's closure.
class BridgingDestructionListener : public juce::DestructionListener
{
public:
    explicit BridgingDestructionListener(BridgingDestructionListenerWrapper& owner);
    ~BridgingDestructionListener() override;

    void callback() override;

private:
    BridgingDestructionListenerWrapper& wrapper;

    JUCE_DECLARE_NON_COPYABLE(BridgingDestructionListener)
};

} // namespace kelvane
