/*
 * Declares the bridge object that carries value-tree change closures between the interface and the
 * engine. The interface sets and reads the six closures through the protocol's accessors, and the
 * owned ValueTreeBridgingListener calls them when a tree it is registered with changes.
 * getInternalPtr gives out that juce listener so it can be registered with a tree.
 */
#pragma once

#include "JUCEWrappers/Protocols/ObjCValueTreeListener.h"
#include "JUCEWrappers/ValueTreeBridgingListener.h"

#include <memory>

namespace kelvane
{

// A value-tree listener for the interface.
class ValueTreeBridgingListenerWrapper : public virtual JUCEWrappersSwift::ObjCValueTreeListener
{
public:
    // This is the only way to make an instance, because the constructor is private.
    static std::shared_ptr<ValueTreeBridgingListenerWrapper> create();
    ~ValueTreeBridgingListenerWrapper() override;

    ValueTreePropertyChanged valueTreePropertyChanged() override;
    void setValueTreePropertyChanged(ValueTreePropertyChanged callback) override;
    ValueTreeChildAdded valueTreeChildAdded() override;
    void setValueTreeChildAdded(ValueTreeChildAdded callback) override;
    ValueTreeChildRemoved valueTreeChildRemoved() override;
    void setValueTreeChildRemoved(ValueTreeChildRemoved callback) override;
    ValueTreeChildOrderChanged valueTreeChildOrderChanged() override;
    void setValueTreeChildOrderChanged(ValueTreeChildOrderChanged callback) override;
    ValueTreeParentChanged valueTreeParentChanged() override;
    void setValueTreeParentChanged(ValueTreeParentChanged callback) override;
    ValueTreeRedirected valueTreeRedirected() override;
    void setValueTreeRedirected(ValueTreeRedirected callback) override;

    juce::ValueTree::Listener* getInternalPtr() const noexcept;

private:
    ValueTreeBridgingListenerWrapper();

    // This listener is owned here and handed out raw by getInternalPtr, and it holds a reference
    // back to this object.
    std::unique_ptr<ValueTreeBridgingListener> _internal;
    ValueTreePropertyChanged _valueTreePropertyChanged;
    ValueTreeChildAdded _valueTreeChildAdded;
    ValueTreeChildRemoved _valueTreeChildRemoved;
    ValueTreeChildOrderChanged _valueTreeChildOrderChanged;
    ValueTreeParentChanged _valueTreeParentChanged;
    ValueTreeRedirected _valueTreeRedirected;

    // Copying is ruled out because the owned listener refers to this particular object.
    JUCE_DECLARE_NON_COPYABLE(ValueTreeBridgingListenerWrapper)
};

} // namespace kelvane
