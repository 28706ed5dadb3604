#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace kelvane
{

// A typed model presents one value tree. The handle shares its node with every
// other handle to the same tree.
class ValueTreeObject
{
public:
    explicit ValueTreeObject(const juce::ValueTree& tree) : state(tree) {}
    virtual ~ValueTreeObject() = default;

    ValueTreeObject(const ValueTreeObject&) = delete;
    ValueTreeObject& operator=(const ValueTreeObject&) = delete;

    // Takes over all properties and children of the given tree.
    virtual void replaceState(const juce::ValueTree& newState)
    {
        state.copyPropertiesAndChildrenFrom(newState, nullptr);
    }

    juce::ValueTree state;
};

} // namespace kelvane
