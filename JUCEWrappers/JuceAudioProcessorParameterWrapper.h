#pragma once

#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameter.h"
#include "JUCEWrappers/WrapperLiveness.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kelvane
{

// Points at a host parameter and watches it. Once the parameter is gone every
// operation answers a neutral value (0, false, empty text, an empty list) and
// changes nothing.
class JuceAudioProcessorParameterWrapper : public virtual JUCEWrappersSwift::ObjCAudioProcessorParameter
{
public:
    // A parameter that does not broadcast its own destruction is watched
    // through its owner (the processor), when one is given.
    static std::shared_ptr<JuceAudioProcessorParameterWrapper>
    create(juce::AudioProcessorParameter* parameter, juce::DestructionBroadcaster* owner = nullptr);

    float getValue() override;
    void setValueNotifyingHost(float newValue) override;
    void beginChangeGesture() override;
    void endChangeGesture() override;
    float getDefaultValue() override;
    juce::String getName(juce::int64 maximumStringLength) override;
    juce::String getLabel() override;
    juce::int64 getNumSteps() override;
    bool isDiscrete() override;
    bool isBoolean() override;
    juce::String getText(float normalisedValue, juce::int64 length) override;
    float getValueForText(const juce::String& text) override;
    juce::int64 getParameterIndex() override;
    void
    addListener(std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterListener> listener) override;
    void
    removeListener(std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterListener> listener) override;
    juce::String getCurrentValueAsText() override;
    std::shared_ptr<JUCEWrappersSwift::ObjCStringArray> getAllValueStrings() override;

    juce::AudioProcessorParameter* getInternalPtr() const noexcept { return _internal; }
    bool isInternalAvailable() const noexcept { return _internal != nullptr && liveness.isAvailable(); }

    // What this wrapper watches (the parameter, or its owner for a parameter
    // that cannot broadcast its own destruction) while it lives, else null.
    juce::DestructionBroadcaster* getWatchedBroadcaster() const noexcept { return liveness.getBroadcaster(); }

protected:
    JuceAudioProcessorParameterWrapper(juce::AudioProcessorParameter* parameter,
                                       juce::DestructionBroadcaster* owner);

    // The wrapped parameter while it lives, else null.
    juce::AudioProcessorParameter* live() const noexcept
    {
        return isInternalAvailable() ? _internal : nullptr;
    }

private:
    juce::AudioProcessorParameter* _internal;
    WrapperLiveness liveness;
};

} // namespace kelvane
