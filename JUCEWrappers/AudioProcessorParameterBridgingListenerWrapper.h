#pragma once

#include "JUCEWrappers/AudioProcessorParameterBridgingListener.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterListener.h"

#include <memory>

namespace kelvane
{

// A parameter listener for the interface. Its closures run on the message
// thread; set them once, before the listener is registered.
class AudioProcessorParameterBridgingListenerWrapper
    : public virtual JUCEWrappersSwift::ObjCAudioProcessorParameterListener
{
public:
    static std::shared_ptr<AudioProcessorParameterBridgingListenerWrapper> create();
    ~AudioProcessorParameterBridgingListenerWrapper() override;

    ParameterValueChanged parameterValueChanged() override;
    void setParameterValueChanged(ParameterValueChanged callback) override;
    ParameterGestureChanged parameterGestureChanged() override;
    void setParameterGestureChanged(ParameterGestureChanged callback) override;

    // Asked on the parameter's calling thread, without copying the closure.
    bool hasParameterValueChanged() const noexcept { return static_cast<bool>(_parameterValueChanged); }
    bool hasParameterGestureChanged() const noexcept { return static_cast<bool>(_parameterGestureChanged); }

    juce::AudioProcessorParameter::Listener* getInternalPtr() const noexcept;

private:
    AudioProcessorParameterBridgingListenerWrapper();

    std::unique_ptr<AudioProcessorParameterBridgingListener> _internal;
    ParameterValueChanged _parameterValueChanged;
    ParameterGestureChanged _parameterGestureChanged;

    JUCE_DECLARE_NON_COPYABLE(AudioProcessorParameterBridgingListenerWrapper)
};

} // namespace kelvane
