#pragma once

#include <juce_core/juce_core.h>

namespace kelvane
{

// Vocabulary of the Multiband edition's parameter tree: groups, and the
// parameters of the global group and of each band.
enum class BandParameterType : int
{
    bypass = 0,
    mute,
    gain,
    ambienceGain,
    ambienceDelay,
    delayTime,
    output
};

enum class GlobalParameterType : int
{
    inputGain = 0,
    outputGain,
    lowMidFreq,
    midHighFreq
};

enum class MultibandEditionParameterGroup : int
{
    global = 0,
    lowBand,
    midBand,
    highBand
};

namespace BandParameterTypeString
{
extern const juce::String bypass;
extern const juce::String mute;
extern const juce::String gain;
extern const juce::String ambienceGain;
extern const juce::String ambienceDelay;
extern const juce::String delayTime;
extern const juce::String output;
} // namespace BandParameterTypeString

namespace GlobalParameterTypeString
{
extern const juce::String inputGain;
extern const juce::String outputGain;
extern const juce::String lowMidFreq;
extern const juce::String midHighFreq;
} // namespace GlobalParameterTypeString

namespace MultibandEditionParameterGroupString
{
extern const juce::String global;
extern const juce::String lowBand;
extern const juce::String midBand;
extern const juce::String highBand;
} // namespace MultibandEditionParameterGroupString

} // namespace kelvane
