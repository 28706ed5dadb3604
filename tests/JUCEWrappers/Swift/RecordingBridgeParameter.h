/*
 * Provides a bridge parameter and a parameter listener for tests. The bridge parameter writes each
 * call, with its formatted arguments, into calls and answers reads from public fields. The
 * listener keeps the closures a wrapper installs. A test sets the answer fields, clears calls,
 * runs one wrapper operation and compares the log. Several calls share an answer field, so each
 * field should be read as a pool of answers rather than one property.
 */
#pragma once

#include "JUCEWrappers/Protocols/ObjCAudioParameterFloat.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterListener.h"
#include "JUCEWrappers/Protocols/ObjCStringArray.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace kelvane::test
{

// A bridge parameter that writes down every call it receives (with its
// arguments) and answers from fields the test sets, so a test sees exactly
// which bridge calls an interface operation makes.
class RecordingBridgeParameter : public virtual JUCEWrappersSwift::ObjCAudioParameterFloat
{
public:
    // getValue and getValueForText answer from value; getName, getLabel, getText and
    // getCurrentValueAsText answer from text; isDiscrete and isBoolean answer from flag.
    float getValue() override { return answer("getValue", value); }
    void setValueNotifyingHost(float newValue) override
    {
        note("setValueNotifyingHost(" + juce::String(newValue) + ")");
    }
    void beginChangeGesture() override { note("beginChangeGesture"); }
    void endChangeGesture() override { note("endChangeGesture"); }
    float getDefaultValue() override { return answer("getDefaultValue", defaultValue); }
    juce::String getName(juce::int64 length) override
    {
        // The requested length is part of the record, so tests see what length the wrapper asked
        // for.
        return answer("getName(" + juce::String(length) + ")", text);
    }
    juce::String getLabel() override { return answer("getLabel", text); }
    juce::int64 getNumSteps() override { return answer("getNumSteps", steps); }
    bool isDiscrete() override { return answer("isDiscrete", flag); }
    bool isBoolean() override { return answer("isBoolean", flag); }
    juce::String getText(float normalisedValue, juce::int64 length) override
    {
        return answer("getText(" + juce::String(normalisedValue) + ", " + juce::String(length) + ")", text);
    }
    float getValueForText(const juce::String& t) override
    {
        return answer("getValueForText(" + t + ")", value);
    }
    juce::int64 getParameterIndex() override { return answer("getParameterIndex", index); }
    void addListener(std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterListener> l) override
    {
        note("addListener");
        // Listeners are kept as given; adding one twice stores it twice.
        listeners.push_back(l);
    }
    void removeListener(std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterListener> l) override
    {
        note("removeListener");
        // std::erase removes every entry equal to the given pointer.
        std::erase(listeners, l);
    }
    juce::String getCurrentValueAsText() override { return answer("getCurrentValueAsText", text); }
    std::shared_ptr<JUCEWrappersSwift::ObjCStringArray> getAllValueStrings() override
    {
        note("getAllValueStrings");
        // Each call hands out a fresh copy, so later changes to strings leave arrays already
        // returned as they were.
        return std::make_shared<Strings>(strings);
    }
    float get() override { return answer("get", value); }
    // Only records; value is not changed by a set.
    void set(float newValue) override { note("set(" + juce::String(newValue) + ")"); }

    // Answers.
    float value = 0.0f;
    float defaultValue = 0.0f;
    juce::String text;
    juce::int64 steps = 0;
    bool flag = false;
    juce::int64 index = 0;
    juce::StringArray strings;

    // Every call in arrival order, including the calls that only record.
    juce::StringArray calls;
    std::vector<std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterListener>> listeners;

private:
    struct Strings : JUCEWrappersSwift::ObjCStringArray
    {
        explicit Strings(juce::StringArray s) : items(std::move(s)) {}
        // juce::StringArray returns an empty string for an out-of-range index.
        juce::String at(juce::int64 i) override { return items[static_cast<int>(i)]; }
        juce::int64 size() override { return items.size(); }
        juce::StringArray items;
    };

    void note(const juce::String& call) { calls.add(call); }

    // Records the call before returning the answer; T is deduced from the answer field's type.
    template <typename T> T answer(const juce::String& call, T result)
    {
        calls.add(call);
        return result;
    }
};

// A parameter listener that only keeps its closures, so tests can call them.
class StoringParameterListener : public JUCEWrappersSwift::ObjCAudioProcessorParameterListener
{
public:
    // Returns the stored closure as it is, which is empty until a wrapper sets one.
    ParameterValueChanged parameterValueChanged() override { return valueChanged; }
    void setParameterValueChanged(ParameterValueChanged callback) override
    {
        valueChanged = std::move(callback);
    }
    ParameterGestureChanged parameterGestureChanged() override { return gestureChanged; }
    void setParameterGestureChanged(ParameterGestureChanged callback) override
    {
        gestureChanged = std::move(callback);
    }

    ParameterValueChanged valueChanged;
    ParameterGestureChanged gestureChanged;
};

} // namespace kelvane::test
