#pragma once

#include "Engine/ProcessorBase.h"
#include "Platform/juce/DestructionBroadcastingParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kelvane::test
{

// A small processor for bridge tests: a float parameter at the top of the
// tree, a "Mix" group with a float and a choice parameter, and inside it a
// "Detail" group with a boolean parameter. Every parameter broadcasts its
// destruction, as the plug-in's do.
class BridgeTestProcessor : public ProcessorBase
{
public:
    using Float = juce::DestructionBroadcastingParameter<juce::AudioParameterFloat>;
    using Choice = juce::DestructionBroadcastingParameter<juce::AudioParameterChoice>;
    using Bool = juce::DestructionBroadcastingParameter<juce::AudioParameterBool>;

    BridgeTestProcessor()
    {
        auto levelParameter = std::make_unique<Float>(juce::ParameterID("level", 1), "Level",
                                                      juce::NormalisableRange<float>(0.0f, 10.0f), 2.0f);
        level = levelParameter.get();
        addParameter(levelParameter.release());

        auto mixParameter = std::make_unique<Float>(juce::ParameterID("mix", 1), "Mix Amount",
                                                    juce::NormalisableRange<float>(-1.0f, 1.0f), 0.0f);
        mix = mixParameter.get();
        auto modeParameter = std::make_unique<Choice>(juce::ParameterID("mode", 1), "Mode",
                                                      juce::StringArray{"Near", "Far", "Wide"}, 1);
        mode = modeParameter.get();
        auto enabledParameter = std::make_unique<Bool>(juce::ParameterID("enabled", 1), "Enabled", true);
        enabled = enabledParameter.get();

        auto detailGroup = std::make_unique<juce::AudioProcessorParameterGroup>("detail", "Detail", " / ",
                                                                                std::move(enabledParameter));
        detail = detailGroup.get();
        auto mixGroup = std::make_unique<juce::AudioProcessorParameterGroup>(
            "mixing", "Mixing", " | ", std::move(mixParameter), std::move(modeParameter),
            std::move(detailGroup));
        mixing = mixGroup.get();
        addParameterGroup(std::move(mixGroup));
    }

    Float* level = nullptr;
    Float* mix = nullptr;
    Choice* mode = nullptr;
    Bool* enabled = nullptr;
    const juce::AudioProcessorParameterGroup* mixing = nullptr;
    const juce::AudioProcessorParameterGroup* detail = nullptr;
};

} // namespace kelvane::test
