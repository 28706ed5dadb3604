#pragma once

#include "QuarnBasics/Sources/BidirectionalCollection.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace QuarnBasics
{

// What a view knows of one host parameter. Normalised values lie in 0...1.
class AudioProcessorParameter
{
public:
    virtual ~AudioProcessorParameter() = default;

    // Position of the parameter in its processor.
    virtual Int parameterIndex() const = 0;
    // Default, normalised.
    virtual float defaultValue() const = 0;
    virtual juce::String currentValueAsText() const = 0;
    virtual juce::String name() const = 0;
    // Unit label.
    virtual juce::String label() const = 0;
    virtual void beginChangeGesture() = 0;
    virtual void endChangeGesture() = 0;
    // Sets the normalised value and tells the host.
    virtual void setValueNotifyingHost(float value) = 0;
    // Sets the default value, telling the host.
    virtual void setValueToDefault() = 0;
    virtual float normalizedValue() const = 0;
    virtual Int numSteps() const = 0;
    virtual bool isDiscrete() const = 0;
    virtual bool isBoolean() const = 0;
    // Display text for a normalised value.
    virtual juce::String getText(float normalisedValue) const = 0;
    // The normalised value that a display text stands for.
    virtual float getValueForText(const juce::String& text) const = 0;
    // The texts of all values of a discrete parameter.
    virtual std::vector<juce::String> allValueStrings() const = 0;
};

} // namespace QuarnBasics
