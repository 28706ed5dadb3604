#pragma once

#include "JUCEWrappers/AnyThreadWeakReference.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kelvane
{

class AudioProcessorParameterBridgingListenerWrapper;

// The engine side of a parameter listener bridge object. The framework calls it
// on whatever thread changed the parameter; it re-posts each call to the
// message thread, where the bridge object's closure runs, unless this listener
// has been destroyed in the meantime.
class AudioProcessorParameterBridgingListener : public juce::AudioProcessorParameter::Listener
{
public:
    explicit AudioProcessorParameterBridgingListener(AudioProcessorParameterBridgingListenerWrapper& owner);
    ~AudioProcessorParameterBridgingListener() override;

    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;

private:
    AudioProcessorParameterBridgingListenerWrapper& wrapper;
    AnyThreadWeakReference<AudioProcessorParameterBridgingListener>::Master masterReference{this};

    JUCE_DECLARE_NON_COPYABLE(AudioProcessorParameterBridgingListener)
};

} // namespace kelvane
