#pragma once

#include <juce_core/juce_core.h>

namespace kelvane
{

// The index by which the engine and the interface address the four parameters.
enum class LiteAndStandardEditionParameterType : int
{
    ambienceGain = 0,
    ambienceLowPass = 1,
    ambienceDelay = 2,
    outputGain = 3
};

namespace LiteAndStandardEditionParameterTypeString
{
extern const juce::String ambienceGain;
extern const juce::String ambienceLowPass;
extern const juce::String ambienceDelay;
extern const juce::String outputGain;
} // namespace LiteAndStandardEditionParameterTypeString

} // namespace kelvane
