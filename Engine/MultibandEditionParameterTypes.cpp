/*
 * Defines the text for each enumerator of the Multiband parameter vocabulary, spelled as the
 * enumerator itself. They are declared extern in the header and built here once, so every unit
 * that uses a text shares this one object rather than building its own.
 */
#include "Engine/MultibandEditionParameterTypes.h"

// Built once when the program is loaded.

namespace kelvane
{

namespace BandParameterTypeString
{
const juce::String bypass{"bypass"};
const juce::String mute{"mute"};
const juce::String gain{"gain"};
const juce::String ambienceGain{"ambienceGain"};
const juce::String ambienceDelay{"ambienceDelay"};
const juce::String delayTime{"delayTime"};
const juce::String output{"output"};
} // namespace BandParameterTypeString

namespace GlobalParameterTypeString
{
const juce::String inputGain{"inputGain"};
const juce::String outputGain{"outputGain"};
const juce::String lowMidFreq{"lowMidFreq"};
const juce::String midHighFreq{"midHighFreq"};
} // namespace GlobalParameterTypeString

namespace MultibandEditionParameterGroupString
{
const juce::String global{"global"};
const juce::String lowBand{"lowBand"};
const juce::String midBand{"midBand"};
const juce::String highBand{"highBand"};
} // namespace MultibandEditionParameterGroupString

} // namespace kelvane
