/*
 * Carries parameter value and gesture changes from whatever thread reports them to the message
 * thread. Each call first asks the wrapper whether a closure is set, then posts a lambda that
 * holds a weak reference to this listener rather than the listener itself. When the lambda runs,
 * the listener may be gone; the reference then reads null and the call is dropped.
 */
#include "JUCEWrappers/AudioProcessorParameterBridgingListener.h"

#include "JUCEWrappers/AudioProcessorParameterBridgingListenerWrapper.h"

namespace kelvane
{

AudioProcessorParameterBridgingListener::AudioProcessorParameterBridgingListener(
    AudioProcessorParameterBridgingListenerWrapper& owner)
    : wrapper(owner)
{
}

AudioProcessorParameterBridgingListener::~AudioProcessorParameterBridgingListener()
{
    // Cleared at the start of destruction, so a lambda still queued finds null instead of reaching
    // a wrapper that is being torn down.
    masterReference.clear();
}

void AudioProcessorParameterBridgingListener::parameterValueChanged(int parameterIndex, float newValue)
{
    if (!wrapper.hasParameterValueChanged())
        return;

    juce::MessageManager::callAsync(
        [weak = masterReference.reference(), parameterIndex, newValue]
        {
            if (auto* listener = weak.get())
                if (auto closure = listener->wrapper.parameterValueChanged())
                    closure(parameterIndex, newValue);
        });
}

void AudioProcessorParameterBridgingListener::parameterGestureChanged(int parameterIndex,
                                                                      bool gestureIsStarting)
{
    if (!wrapper.hasParameterGestureChanged())
        return;

    juce::MessageManager::callAsync(
        [weak = masterReference.reference(), parameterIndex, gestureIsStarting]
        {
            if (auto* listener = weak.get())
                if (auto closure = listener->wrapper.parameterGestureChanged())
                    closure(parameterIndex, gestureIsStarting);
        });
}

} // namespace kelvane
