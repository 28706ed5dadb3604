#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace kelvane
{

// Hears every kind of tree event as one call: with the changed tree for
// property, parent and redirection events, with the parent for child events.
class IValueTreeAllEventListener : public juce::ValueTree::Listener
{
public:
    virtual void valueTreeChanged(juce::ValueTree& tree) = 0;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier&) override { valueTreeChanged(tree); }
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree&) override { valueTreeChanged(parent); }
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree&, int) override { valueTreeChanged(parent); }
    void valueTreeChildOrderChanged(juce::ValueTree& parent, int, int) override { valueTreeChanged(parent); }
    void valueTreeParentChanged(juce::ValueTree& tree) override { valueTreeChanged(tree); }
    void valueTreeRedirected(juce::ValueTree& tree) override { valueTreeChanged(tree); }
};

} // namespace kelvane
