#pragma once

#include "Platform/juce/DestructionBroadcastingChangeBroadcaster.h"

#include <juce_data_structures/juce_data_structures.h>

namespace kelvane
{

// Turns every event of the tree it listens to, and of everything below it,
// into one asynchronous change message; messages sent before delivery merge.
class ValueTreeChangeBroadcaster : public juce::DestructionBroadcastingChangeBroadcaster,
                                   public juce::ValueTree::Listener
{
public:
    ValueTreeChangeBroadcaster() = default;

    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override { sendChangeMessage(); }
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override { sendChangeMessage(); }
    void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree&, int) override { sendChangeMessage(); }
    void valueTreeChildOrderChanged(juce::ValueTree&, int, int) override { sendChangeMessage(); }
    void valueTreeParentChanged(juce::ValueTree&) override { sendChangeMessage(); }
    void valueTreeRedirected(juce::ValueTree&) override { sendChangeMessage(); }
};

} // namespace kelvane
