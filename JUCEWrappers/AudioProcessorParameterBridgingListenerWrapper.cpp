/*
 * Bridge object that stores the interface's closures and owns the engine-side parameter listener.
 * create hands the new object to BridgeObject::adopt, so its last release deletes it on the
 * message thread. The engine listener keeps a reference to this wrapper and reads the closures
 * through the getters, which return copies.
 */
#include "JUCEWrappers/AudioProcessorParameterBridgingListenerWrapper.h"

#include "JUCEWrappers/BridgeObject.h"

namespace kelvane
{

std::shared_ptr<AudioProcessorParameterBridgingListenerWrapper>
AudioProcessorParameterBridgingListenerWrapper::create()
{
    return BridgeObject::adopt(new AudioProcessorParameterBridgingListenerWrapper());
}

// The engine listener keeps a reference to *this; the destructor resets _internal first, so that
// reference never outlives the wrapper.
AudioProcessorParameterBridgingListenerWrapper::AudioProcessorParameterBridgingListenerWrapper()
    : _internal(std::make_unique<AudioProcessorParameterBridgingListener>(*this))
{
}

AudioProcessorParameterBridgingListenerWrapper::~AudioProcessorParameterBridgingListenerWrapper()
{
    // Calls still queued for this listener find an empty reference.
    _internal.reset();
}

AudioProcessorParameterBridgingListenerWrapper::ParameterValueChanged
AudioProcessorParameterBridgingListenerWrapper::parameterValueChanged()
{
    return _parameterValueChanged;
}

void AudioProcessorParameterBridgingListenerWrapper::setParameterValueChanged(ParameterValueChanged callback)
{
    _parameterValueChanged = std::move(callback);
}

AudioProcessorParameterBridgingListenerWrapper::ParameterGestureChanged
AudioProcessorParameterBridgingListenerWrapper::parameterGestureChanged()
{
    return _parameterGestureChanged;
}

void AudioProcessorParameterBridgingListenerWrapper::setParameterGestureChanged(
    ParameterGestureChanged callback)
{
    _parameterGestureChanged = std::move(callback);
}

// The engine listener as the framework's listener type; it is owned here and is gone once the
// wrapper is destroyed.
juce::AudioProcessorParameter::Listener*
AudioProcessorParameterBridgingListenerWrapper::getInternalPtr() const noexcept
{
    return _internal.get();
}

} // namespace kelvane
