#pragma once

#include "QuarnBasics/Sources/AudioProcessorParameter.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace QuarnUI::test
{

// A parameter that records every call a view makes on it, in order, and announces a
// change after each of its own sets, as the bridge's parameters do.
class RecordingParameter : public QuarnBasics::ObservableObject,
                           public virtual QuarnBasics::AudioProcessorParameter
{
public:
    mutable juce::StringArray calls;
    // Only the calls that change something or open and close gestures.
    juce::StringArray writes() const
    {
        juce::StringArray result;
        for (const auto& c : calls)
            if (c.startsWith("begin") || c.startsWith("end") || c.startsWith("set"))
                result.add(c);
        return result;
    }

    float value = 0.25f;
    float defaultNormalised = 0.5f;
    bool boolean = false;
    std::vector<juce::String> valueStrings;
    juce::String parameterName = "Ambience Gain";
    juce::String unit = "dB";

    // Host automation: a new value announced like any other change.
    void automate(float v)
    {
        value = v;
        objectWillChange.send();
    }

    QuarnBasics::Int parameterIndex() const override { return 0; }
    float defaultValue() const override { return defaultNormalised; }
    juce::String currentValueAsText() const override { return textFor(value); }
    juce::String name() const override { return parameterName; }
    juce::String label() const override { return unit; }
    void beginChangeGesture() override { calls.add("begin"); }
    void endChangeGesture() override { calls.add("end"); }
    void setValueNotifyingHost(float v) override
    {
        calls.add("set " + juce::String(v, 4));
        value = v;
        objectWillChange.send();
    }
    void setValueToDefault() override
    {
        calls.add("setDefault");
        value = defaultNormalised;
        objectWillChange.send();
    }
    float normalizedValue() const override { return value; }
    QuarnBasics::Int numSteps() const override { return 0x7fffffff; }
    bool isDiscrete() const override { return false; }
    bool isBoolean() const override { return boolean; }
    juce::String getText(float v) const override { return textFor(v); }
    float getValueForText(const juce::String& text) const override
    {
        calls.add("getValueForText " + text);
        return text.getFloatValue() / 100.0f;
    }
    std::vector<juce::String> allValueStrings() const override { return valueStrings; }

private:
    static juce::String textFor(float v) { return juce::String(v * 100.0f, 1); }
};

} // namespace QuarnUI::test
