/*
 * Holds the six closures of a bridge-side value-tree listener and owns the juce listener that
 * calls them. Objects are made only through create, which hands the new object to
 * BridgeObject::adopt. The constructor makes the juce listener with a reference back to this
 * object, and the destructor tears it down before anything else.
 */
#include "JUCEWrappers/ValueTreeBridgingListenerWrapper.h"

#include "JUCEWrappers/BridgeObject.h"

namespace kelvane
{

std::shared_ptr<ValueTreeBridgingListenerWrapper> ValueTreeBridgingListenerWrapper::create()
{
    return BridgeObject::adopt(new ValueTreeBridgingListenerWrapper());
}

// Handing *this out during construction works because the listener only reads it when a tree
// reports a change, never in its own constructor.
ValueTreeBridgingListenerWrapper::ValueTreeBridgingListenerWrapper()
    : _internal(std::make_unique<ValueTreeBridgingListener>(*this))
{
}

ValueTreeBridgingListenerWrapper::~ValueTreeBridgingListenerWrapper()
{
    // Resetting here destroys the juce listener while the closures still exist; without this it
    // would be destroyed last, because it is the first declared member.
    _internal.reset();
}

ValueTreeBridgingListenerWrapper::ValueTreePropertyChanged
ValueTreeBridgingListenerWrapper::valueTreePropertyChanged()
{
    // Returns a copy, which the engine listener calls; an unset closure comes back empty.
    return _valueTreePropertyChanged;
}

void ValueTreeBridgingListenerWrapper::setValueTreePropertyChanged(ValueTreePropertyChanged callback)
{
    // Replacing a closure leaves a call already running untouched, since each caller works on its
    // own copy.
    _valueTreePropertyChanged = std::move(callback);
}

ValueTreeBridgingListenerWrapper::ValueTreeChildAdded ValueTreeBridgingListenerWrapper::valueTreeChildAdded()
{
    return _valueTreeChildAdded;
}

void ValueTreeBridgingListenerWrapper::setValueTreeChildAdded(ValueTreeChildAdded callback)
{
    _valueTreeChildAdded = std::move(callback);
}

ValueTreeBridgingListenerWrapper::ValueTreeChildRemoved
ValueTreeBridgingListenerWrapper::valueTreeChildRemoved()
{
    return _valueTreeChildRemoved;
}

void ValueTreeBridgingListenerWrapper::setValueTreeChildRemoved(ValueTreeChildRemoved callback)
{
    _valueTreeChildRemoved = std::move(callback);
}

ValueTreeBridgingListenerWrapper::ValueTreeChildOrderChanged
ValueTreeBridgingListenerWrapper::valueTreeChildOrderChanged()
{
    return _valueTreeChildOrderChanged;
}

void ValueTreeBridgingListenerWrapper::setValueTreeChildOrderChanged(ValueTreeChildOrderChanged callback)
{
    _valueTreeChildOrderChanged = std::move(callback);
}

ValueTreeBridgingListenerWrapper::ValueTreeParentChanged
ValueTreeBridgingListenerWrapper::valueTreeParentChanged()
{
    return _valueTreeParentChanged;
}

void ValueTreeBridgingListenerWrapper::setValueTreeParentChanged(ValueTreeParentChanged callback)
{
    _valueTreeParentChanged = std::move(callback);
}

ValueTreeBridgingListenerWrapper::ValueTreeRedirected ValueTreeBridgingListenerWrapper::valueTreeRedirected()
{
    return _valueTreeRedirected;
}

void ValueTreeBridgingListenerWrapper::setValueTreeRedirected(ValueTreeRedirected callback)
{
    _valueTreeRedirected = std::move(callback);
}

juce::ValueTree::Listener* ValueTreeBridgingListenerWrapper::getInternalPtr() const noexcept
{
    // Any tree this listener is added to must remove it before this object is destroyed, as juce
    // requires of its listeners.
    return _internal.get();
}

} // namespace kelvane
