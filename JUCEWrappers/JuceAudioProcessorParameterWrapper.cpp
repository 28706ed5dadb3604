/*
 * Forwards each parameter query and change from the bridge to a host parameter, but only through
 * live(), so once the watched broadcaster reports it gone every call returns 0, false or empty
 * text and changes nothing. At construction broadcasterFor picks what to watch: the parameter's
 * own destruction broadcaster when it has one, else the owner passed in. Listeners reach the
 * parameter only after being unwrapped into the engine-side listener type, and 64-bit lengths are
 * narrowed with BridgeObject::toInt.
 */
#include "JUCEWrappers/JuceAudioProcessorParameterWrapper.h"

#include "JUCEWrappers/AudioProcessorParameterBridgingListenerWrapper.h"
#include "JUCEWrappers/BridgeObject.h"
#include "JUCEWrappers/JuceStringArrayWrapper.h"
#include "Platform/juce/DestructionBroadcastingParameter.h"

#include <cmath>

namespace kelvane
{

namespace
{
// Returns null for a null parameter whatever the owner, so a wrapper around nothing does not watch
// the processor.
juce::DestructionBroadcaster* broadcasterFor(juce::AudioProcessorParameter* parameter,
                                             juce::DestructionBroadcaster* owner)
{
    if (parameter == nullptr)
        return nullptr;

    // The parameter's own broadcaster is preferred because it reports that one parameter going
    // away, while the owner only reports the whole processor.
    if (auto* own = juce::getDestructionBroadcaster(parameter))
        return own;

    return owner;
}
} // namespace

std::shared_ptr<JuceAudioProcessorParameterWrapper>
JuceAudioProcessorParameterWrapper::create(juce::AudioProcessorParameter* parameter,
                                           juce::DestructionBroadcaster* owner)
{
    return BridgeObject::adopt(new JuceAudioProcessorParameterWrapper(parameter, owner));
}

JuceAudioProcessorParameterWrapper::JuceAudioProcessorParameterWrapper(
    juce::AudioProcessorParameter* parameter, juce::DestructionBroadcaster* owner)
    : _internal(parameter), liveness(broadcasterFor(parameter, owner))
{
}

float JuceAudioProcessorParameterWrapper::getValue()
{
    auto* parameter = live();
    // 0 is also a real normalised value, so this alone does not show whether the parameter still
    // lives; isInternalAvailable does.
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void JuceAudioProcessorParameterWrapper::setValueNotifyingHost(float newValue)
{
    // A value that is not a number would reach the host and the saved state.
    if (std::isnan(newValue))
        return;

    if (auto* parameter = live())
        parameter->setValueNotifyingHost(newValue);
}

void JuceAudioProcessorParameterWrapper::beginChangeGesture()
{
    // Begin and end are forwarded separately; if the parameter goes away between the two calls,
    // the end is dropped without notice.
    if (auto* parameter = live())
        parameter->beginChangeGesture();
}

void JuceAudioProcessorParameterWrapper::endChangeGesture()
{
    if (auto* parameter = live())
        parameter->endChangeGesture();
}

float JuceAudioProcessorParameterWrapper::getDefaultValue()
{
    auto* parameter = live();
    return parameter != nullptr ? parameter->getDefaultValue() : 0.0f;
}

juce::String JuceAudioProcessorParameterWrapper::getName(juce::int64 maximumStringLength)
{
    auto* parameter = live();
    // toInt narrows the 64-bit length from the bridge before the int-based getName receives it.
    return parameter != nullptr ? parameter->getName(BridgeObject::toInt(maximumStringLength))
                                : juce::String();
}

juce::String JuceAudioProcessorParameterWrapper::getLabel()
{
    auto* parameter = live();
    return parameter != nullptr ? parameter->getLabel() : juce::String();
}

juce::int64 JuceAudioProcessorParameterWrapper::getNumSteps()
{
    auto* parameter = live();
    return parameter != nullptr ? parameter->getNumSteps() : 0;
}

bool JuceAudioProcessorParameterWrapper::isDiscrete()
{
    auto* parameter = live();
    return parameter != nullptr && parameter->isDiscrete();
}

bool JuceAudioProcessorParameterWrapper::isBoolean()
{
    auto* parameter = live();
    return parameter != nullptr && parameter->isBoolean();
}

juce::String JuceAudioProcessorParameterWrapper::getText(float normalisedValue, juce::int64 length)
{
    auto* parameter = live();
    return parameter != nullptr ? parameter->getText(normalisedValue, BridgeObject::toInt(length))
                                : juce::String();
}

float JuceAudioProcessorParameterWrapper::getValueForText(const juce::String& text)
{
    auto* parameter = live();
    return parameter != nullptr ? parameter->getValueForText(text) : 0.0f;
}

juce::int64 JuceAudioProcessorParameterWrapper::getParameterIndex()
{
    auto* parameter = live();
    // A gone parameter reports index 0, which is also a real parameter's index, so callers cannot
    // tell the two apart by this value.
    return parameter != nullptr ? parameter->getParameterIndex() : 0;
}

void JuceAudioProcessorParameterWrapper::addListener(
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterListener> listener)
{
    auto* parameter = live();
    auto* engineListener = BridgeObject::unwrap<AudioProcessorParameterBridgingListenerWrapper>(listener);

    // Both the parameter and the unwrapped engine listener must be present; if either is null the
    // call does nothing.
    if (parameter != nullptr && engineListener != nullptr)
        parameter->addListener(engineListener);
}

void JuceAudioProcessorParameterWrapper::removeListener(
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterListener> listener)
{
    // Any thread: the parameter's listener list has its own lock.
    auto* parameter = live();
    auto* engineListener = BridgeObject::unwrap<AudioProcessorParameterBridgingListenerWrapper>(listener);

    if (parameter != nullptr && engineListener != nullptr)
        parameter->removeListener(engineListener);
}

juce::String JuceAudioProcessorParameterWrapper::getCurrentValueAsText()
{
    auto* parameter = live();
    return parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String();
}

std::shared_ptr<JUCEWrappersSwift::ObjCStringArray> JuceAudioProcessorParameterWrapper::getAllValueStrings()
{
    auto* parameter = live();
    // A gone parameter still yields a string-array wrapper, one holding no strings.
    return JuceStringArrayWrapper::create(parameter != nullptr ? parameter->getAllValueStrings()
                                                               : juce::StringArray());
}

} // namespace kelvane
