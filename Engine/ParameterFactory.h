#pragma once

#include "Engine/LiteAndStandardEditionParameterType.h"
#include "Platform/juce/DestructionBroadcastingParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kelvane
{

// Makes the four host parameters. The identifier the host sees is the display
// name (version hint 0); every call makes a new, caller-owned parameter.
class ParameterFactory
{
public:
    using Parameter = juce::DestructionBroadcastingParameter<juce::AudioParameterFloat>;

    // The parameter of the given type, or null for a value outside the four types.
    static std::unique_ptr<Parameter> makeParameter(LiteAndStandardEditionParameterType type);

    static std::unique_ptr<Parameter> makeAmbienceGainParameter(const juce::String& name);
    static std::unique_ptr<Parameter> makeAmbienceLowPassParameter();
    static std::unique_ptr<Parameter> makeDelayTimeParameter(const juce::String& name);
    static std::unique_ptr<Parameter> makeGainParameter(const juce::String& name);

    // Texts shown for a value in the parameter's own units; the host's length
    // limit is ignored. A gain at or below -67.9 dB reads "-inf".
    static juce::String gainText(float value, int maximumLength);
    static juce::String wholeNumberText(float value, int maximumLength);
    static juce::String twoDecimalText(float value, int maximumLength);

    // A typed value in the parameter's own units: the number at the text's
    // start, whatever follows it ("-6 dB"), with a decimal comma read as a
    // point where the text has no point ("-6,5", "0,5"); 0 without a number.
    static float valueOfText(const juce::String& text);
    // The same for a frequency, where "k" or "kHz" after the number, and
    // nothing after them, means thousands ("12k", "1.5 kHz").
    static float frequencyOfText(const juce::String& text);
};

} // namespace kelvane
