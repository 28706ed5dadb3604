/*
 * Gives the interface typed access to a float parameter on top of the generic parameter wrapper,
 * and keeps a float-typed pointer beside the base's. get and set first check live() and act only
 * when it is non-null, returning 0 or doing nothing otherwise.
 */
#include "JUCEWrappers/JuceAudioParameterFloatWrapper.h"

#include "JUCEWrappers/BridgeObject.h"

#include <cmath>
#include <limits>

namespace kelvane
{

std::shared_ptr<JuceAudioParameterFloatWrapper>
JuceAudioParameterFloatWrapper::create(juce::AudioParameterFloat* parameter,
                                       juce::DestructionBroadcaster* owner)
{
    return BridgeObject::adopt(new JuceAudioParameterFloatWrapper(parameter, owner));
}

JuceAudioParameterFloatWrapper::JuceAudioParameterFloatWrapper(juce::AudioParameterFloat* parameter,
                                                               juce::DestructionBroadcaster* owner)
    : JuceAudioProcessorParameterWrapper(parameter, owner), floatParameter(parameter)
{
}

// Values are equal when they differ by at most the smallest normal float, or by one float epsilon
// relative to the larger magnitude: 1000 and 1000.0001 count as equal, 1000 and 1001 do not.
// Infinities and NaN compare with == instead.
bool JuceAudioParameterFloatWrapper::approximatelyEqual(float a, float b) noexcept
{
    if (!(std::isfinite(a) && std::isfinite(b)))
        return a == b;

    const auto difference = std::abs(a - b);
    return difference <= std::numeric_limits<float>::min() ||
           difference <= std::numeric_limits<float>::epsilon() * std::max(std::abs(a), std::abs(b));
}

float JuceAudioParameterFloatWrapper::get()
{
    return live() != nullptr ? floatParameter->get() : 0.0f;
}

void JuceAudioParameterFloatWrapper::set(float newValue)
{
    // A value that is not a number would reach the host and the saved state.
    if (live() == nullptr || std::isnan(newValue))
        return;

    // An unchanged value sends the host nothing. A new plain value is mapped to 0..1 through the
    // parameter's range, since setValueNotifyingHost takes a normalised value.
    if (!approximatelyEqual(floatParameter->get(), newValue))
        floatParameter->setValueNotifyingHost(floatParameter->convertTo0to1(newValue));
}

} // namespace kelvane
