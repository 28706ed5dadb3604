#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace JUCEWrappersSwift
{

// Carries a parameter's value and gesture changes, from whatever thread made
// them, to closures on the message thread. Set the closures once, before the
// listener is registered.
class ObjCAudioProcessorParameterListener
{
public:
    using ParameterValueChanged = std::function<void(juce::int64 parameterIndex, float newValue)>;
    using ParameterGestureChanged = std::function<void(juce::int64 parameterIndex, bool gestureIsStarting)>;

    virtual ~ObjCAudioProcessorParameterListener() = default;

    virtual ParameterValueChanged parameterValueChanged() = 0;
    virtual void setParameterValueChanged(ParameterValueChanged callback) = 0;

    virtual ParameterGestureChanged parameterGestureChanged() = 0;
    virtual void setParameterGestureChanged(ParameterGestureChanged callback) = 0;
};

} // namespace JUCEWrappersSwift
