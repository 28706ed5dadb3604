#pragma once

#include "Engine/LiteAndStandardEditionParameterType.h"
#include "Engine/ProcessorBase.h"

namespace kelvane::test
{

// Stands in for the plug-in processor where a chain needs an owner: one input
// and one output bus of the given set, and the four host parameters in the
// group "Global" that the chain reads.
class AmbienceOwnerProcessor : public ProcessorBase
{
public:
    explicit AmbienceOwnerProcessor(const juce::AudioChannelSet& channels = juce::AudioChannelSet::stereo());

    juce::AudioParameterFloat& parameter(LiteAndStandardEditionParameterType type);

    // Sets a parameter in its own units, the way a host's automation does on the
    // audio thread: no change message, no lock.
    void setValue(LiteAndStandardEditionParameterType type, float value);

    // Changes both buses to the given set.
    bool setChannels(const juce::AudioChannelSet& channels);
};

} // namespace kelvane::test
