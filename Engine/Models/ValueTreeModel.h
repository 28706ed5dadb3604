#pragma once

#include "Engine/Models/IDs.h"
#include "Engine/Models/ValueTreeChangeBroadcaster.h"
#include "Engine/Models/ValueTreeObject.h"

namespace kelvane
{

// The shape every value-tree model shares: its interface first, the tree
// second, a change broadcaster that hears the whole tree, and the tree it was
// made from. Change listeners receive the broadcaster member, not the model.
template <typename Interface>
class ValueTreeModel : public Interface, public ValueTreeObject
{
public:
    ~ValueTreeModel() override { stopBroadcasting(); }

    // The tree as XML: declaration line, lines wrapped at 60, "\r\n" endings.
    juce::String toString() override { return state.toXmlString(); }

    void addChangeListener(juce::ChangeListener* listener) override { changeBroadcaster.addChangeListener(listener); }
    void removeChangeListener(juce::ChangeListener* listener) override
    {
        changeBroadcaster.removeChangeListener(listener);
    }
    void sendChangeMessage() override { changeBroadcaster.sendChangeMessage(); }

protected:
    ValueTreeModel(const juce::ValueTree& parentTree, const juce::ValueTree& stateTree)
        : ValueTreeObject(stateTree), parent(parentTree), tree(state)
    {
    }

    // The last step of construction, so construction posts nothing.
    void startBroadcasting() { state.addListener(&changeBroadcaster); }

    // The first step of destruction.
    void stopBroadcasting() { state.removeListener(&changeBroadcaster); }

    ValueTreeChangeBroadcaster changeBroadcaster;
    juce::ValueTree parent;
    juce::ValueTree tree;
};

// A model of one element (not a list): it names its implementing type and
// writes defaults for the properties its tree lacks.
template <typename Interface>
class ValueTreeElementModel : public ValueTreeModel<Interface>
{
public:
    using ValueTreeModel<Interface>::state;

    juce::String concreteType() override { return concreteTypeValue.get(); }

    // Writes the default of every declared property that the tree lacks and
    // leaves present properties alone, whatever their value.
    virtual void setDefaultProperties() = 0;

protected:
    using ValueTreeModel<Interface>::ValueTreeModel;
    using ValueTreeModel<Interface>::tree;

    void bindConcreteType() { concreteTypeValue.referTo(tree, IDs::concreteType, nullptr, {}); }

    // Takes over the properties of a tree of the given type, or clears them
    // for any other tree. False when the given tree is this model's own.
    bool takeOverProperties(const juce::ValueTree& newState, const juce::Identifier& type)
    {
        if (newState == state)
            return false;

        if (newState.isValid() && newState.hasType(type))
            state.copyPropertiesFrom(newState, nullptr);
        else
            state.removeAllProperties(nullptr);
        return true;
    }

    template <typename Type>
    static void writeDefault(juce::CachedValue<Type>& value)
    {
        if (value.isUsingDefault())
            value = value.getDefault();
    }

    juce::CachedValue<juce::String> concreteTypeValue;
};

} // namespace kelvane
