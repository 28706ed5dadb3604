#include "Engine/LiteAndStandardEditionParameterType.h"

// Built once when the program is loaded.

namespace kelvane
{

namespace LiteAndStandardEditionParameterTypeString
{
const juce::String ambienceGain{"ambienceGain"};
const juce::String ambienceLowPass{"ambienceLowPass"};
const juce::String ambienceDelay{"ambienceDelay"};
const juce::String outputGain{"outputGain"};
} // namespace LiteAndStandardEditionParameterTypeString

} // namespace kelvane
