/*
 * Declares the per-parameter interface: value reads and writes, gesture begin and end calls, text
 * conversion, and listener registration. Implementations override every pure virtual method, and
 * listeners are bridge listener objects shared with the caller.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace JUCEWrappersSwift
{

class ObjCAudioProcessorParameterListener;
class ObjCStringArray;

// One host parameter. Values are normalised to 0..1 unless stated otherwise.
class ObjCAudioProcessorParameter
{
public:
    virtual ~ObjCAudioProcessorParameter() = default;

    virtual float getValue() = 0;
    virtual void setValueNotifyingHost(float newValue) = 0;
    virtual void beginChangeGesture() = 0;
    virtual void endChangeGesture() = 0;
    virtual float getDefaultValue() = 0;
    virtual juce::String getName(juce::int64 maximumStringLength) = 0;
    virtual juce::String getLabel() = 0;
    virtual juce::int64 getNumSteps() = 0;
    virtual bool isDiscrete() = 0;
    virtual bool isBoolean() = 0;
    // Takes a normalised value, so 0.5 asks for the text at the middle of the range.
    virtual juce::String getText(float normalisedValue, juce::int64 length) = 0;
    virtual float getValueForText(const juce::String& text) = 0;
    virtual juce::int64 getParameterIndex() = 0;
    virtual void addListener(std::shared_ptr<ObjCAudioProcessorParameterListener> listener) = 0;

    // Acts on any thread, while the parameter lives.
    virtual void removeListener(std::shared_ptr<ObjCAudioProcessorParameterListener> listener) = 0;
    virtual juce::String getCurrentValueAsText() = 0;
    // All value texts come back as one string-array bridge object.
    virtual std::shared_ptr<ObjCStringArray> getAllValueStrings() = 0;
};

} // namespace JUCEWrappersSwift
