#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace kelvane
{

class ValueTreeBridgingListenerWrapper;

// The engine side of a value-tree listener bridge object: each change goes to
// the matching closure of the bridge object, on the thread that changed the
// tree, with new bridge objects for its arguments.
class ValueTreeBridgingListener : public juce::ValueTree::Listener
{
public:
    explicit ValueTreeBridgingListener(ValueTreeBridgingListenerWrapper& owner);
    ~ValueTreeBridgingListener() override;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int formerIndex) override;
    void valueTreeChildOrderChanged(juce::ValueTree& parent, int oldIndex, int newIndex) override;
    void valueTreeParentChanged(juce::ValueTree& tree) override;
    void valueTreeRedirected(juce::ValueTree& tree) override;

private:
    ValueTreeBridgingListenerWrapper& wrapper;

    JUCE_DECLARE_NON_COPYABLE(ValueTreeBridgingListener)
};

} // namespace kelvane
