/*
 * Builds a processor with one input and one output bus of a chosen channel set, plus four float
 * parameters made by ParameterFactory. parameter() finds a parameter by its type's position,
 * setValue() converts a value in the parameter's own units to 0..1, and setChannels() applies one
 * set to both buses.
 */
#include "support/AmbienceOwnerProcessor.h"

#include "Engine/ParameterFactory.h"

namespace kelvane::test
{

AmbienceOwnerProcessor::AmbienceOwnerProcessor(const juce::AudioChannelSet& channels)
    : ProcessorBase(BusesProperties().withInput("Input", channels, true).withOutput("Output", channels, true))
{
    auto group = std::make_unique<juce::AudioProcessorParameterGroup>("Group", "Global", "|");
    // Types 0 to 3 are added in order, so each parameter's index in getParameters() equals its
    // type's value, which parameter() relies on.
    for (int type = 0; type < 4; ++type)
        group->addChild(ParameterFactory::makeParameter(static_cast<LiteAndStandardEditionParameterType>(type)));
    addParameterGroup(std::move(group));
}

juce::AudioParameterFloat& AmbienceOwnerProcessor::parameter(LiteAndStandardEditionParameterType type)
{
    return *dynamic_cast<juce::AudioParameterFloat*>(getParameters()[static_cast<int>(type)]);
}

void AmbienceOwnerProcessor::setValue(LiteAndStandardEditionParameterType type, float value)
{
    auto& p = parameter(type);
    // The base class's setValue takes the normalised value.
    static_cast<juce::AudioProcessorParameter&>(p).setValue(p.convertTo0to1(value));
}

bool AmbienceOwnerProcessor::setChannels(const juce::AudioChannelSet& channels)
{
    BusesLayout layout;
    layout.inputBuses.add(channels);
    layout.outputBuses.add(channels);
    // False when the processor refuses the layout.
    return setBusesLayout(layout);
}

} // namespace kelvane::test
