/*
 * Forwards each juce value-tree change to the closure the owning bridge object holds for that kind
 * of change. Every call wraps each tree and identifier in a new bridge object and passes indices
 * on unchanged. A change whose closure is unset is dropped.
 */
#include "JUCEWrappers/ValueTreeBridgingListener.h"

#include "JUCEWrappers/JuceIdentifierWrapper.h"
#include "JUCEWrappers/JuceValueTreeWrapper.h"
#include "JUCEWrappers/ValueTreeBridgingListenerWrapper.h"

namespace kelvane
{

// The owner is kept by reference; the owner creates this listener and destroys it in its own
// destructor, so the owner outlives it.
ValueTreeBridgingListener::ValueTreeBridgingListener(ValueTreeBridgingListenerWrapper& owner) : wrapper(owner)
{
}

ValueTreeBridgingListener::~ValueTreeBridgingListener() = default;

void ValueTreeBridgingListener::valueTreePropertyChanged(juce::ValueTree& tree,
                                                         const juce::Identifier& property)
{
    // The getter hands back a copy, so the closure stays alive for this call even if the bridge
    // object replaces it meanwhile. An empty copy means no closure is set.
    if (auto closure = wrapper.valueTreePropertyChanged())
        closure(JuceValueTreeWrapper::create(tree), JuceIdentifierWrapper::create(property));
}

void ValueTreeBridgingListener::valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child)
{
    if (auto closure = wrapper.valueTreeChildAdded())
        closure(JuceValueTreeWrapper::create(parent), JuceValueTreeWrapper::create(child));
}

void ValueTreeBridgingListener::valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child,
                                                      int formerIndex)
{
    if (auto closure = wrapper.valueTreeChildRemoved())
        closure(JuceValueTreeWrapper::create(parent), JuceValueTreeWrapper::create(child), formerIndex);
}

void ValueTreeBridgingListener::valueTreeChildOrderChanged(juce::ValueTree& parent, int oldIndex,
                                                           int newIndex)
{
    if (auto closure = wrapper.valueTreeChildOrderChanged())
        closure(JuceValueTreeWrapper::create(parent), oldIndex, newIndex);
}

void ValueTreeBridgingListener::valueTreeParentChanged(juce::ValueTree& tree)
{
    if (auto closure = wrapper.valueTreeParentChanged())
        closure(JuceValueTreeWrapper::create(tree));
}

void ValueTreeBridgingListener::valueTreeRedirected(juce::ValueTree& tree)
{
    if (auto closure = wrapper.valueTreeRedirected())
        closure(JuceValueTreeWrapper::create(tree));
}

} // namespace kelvane
