#pragma once

#include "Engine/AudioTap.h"
#include "Engine/IMainProcessor.h"
#include "Engine/IPluginEditor.h"
#include "Engine/IPluginProcessor.h"
#include "Engine/Models/IDs.h"
#include "Engine/Models/ValueTreePluginState.h"
#include "Engine/Models/ValueTreeSharedStorage.h"
#include "Engine/MultibandEditionParameterTypes.h"
#include "Engine/ProcessorBase.h"
#include "Platform/juce/DestructionBroadcastingParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace kelvane::test
{

// A chain that does nothing, so that a test can swap chains like a renewal.
class TestChain : public IMainProcessor
{
};

// A plug-in processor for bridge tests, of any edition, with the Multiband
// parameter tree: a "global" group (input and output gain, the two crossover
// frequencies) and the band groups "lowBand", "midBand" and "highBand", each
// with bypass, mute, gain, ambience gain, ambience delay, delay time and an
// output choice. The parameters are host parameters of real kinds and units:
// gains in dB, crossovers in Hz on one shared skewed scale, the ambience delay
// as an amount in percent, the delay time in ms. State models over their own
// trees, two taps, and a chain only once a test renews it. Not part of the
// plug-in.
class TestPluginProcessor : public ProcessorBase, public IPluginProcessor
{
public:
    using Float = juce::DestructionBroadcastingParameter<juce::AudioParameterFloat>;
    using Bool = juce::DestructionBroadcastingParameter<juce::AudioParameterBool>;
    using Choice = juce::DestructionBroadcastingParameter<juce::AudioParameterChoice>;

    // The texts of a band's output choice, in order.
    static juce::StringArray outputChoices() { return {"Mix", "Direct Solo", "Ambience Solo"}; }

    // The scale both crossovers share: 20 Hz to 20 kHz, even in octaves around the middle.
    static juce::NormalisableRange<float> crossoverRange()
    {
        juce::NormalisableRange<float> range(20.0f, 20000.0f);
        range.setSkewForCentre(632.46f);
        return range;
    }

    explicit TestPluginProcessor(Edition editionToReport = Edition::multiband,
                                 juce::String versionToReport = "1.14.5")
        : edition(editionToReport), version(std::move(versionToReport))
    {
        namespace Group = MultibandEditionParameterGroupString;
        namespace Global = GlobalParameterTypeString;
        namespace Band = BandParameterTypeString;

        const auto decibels =
            juce::AudioParameterFloatAttributes().withLabel("dB").withStringFromValueFunction(
                [](float value, int) { return juce::String(value, 1); });
        auto floatParameter = [&](const juce::ParameterID& id, const juce::String& name,
                                  juce::NormalisableRange<float> range, float defaultValue,
                                  juce::AudioParameterFloatAttributes attributes)
        {
            auto parameter = std::make_unique<Float>(id, name, range, defaultValue, attributes);
            parameters.push_back(parameter.get());
            return parameter;
        };
        auto hertz = juce::AudioParameterFloatAttributes().withLabel("Hz").withStringFromValueFunction(
            [](float value, int) { return juce::String(juce::roundToInt(value)); });

        auto global = std::make_unique<juce::AudioProcessorParameterGroup>(Group::global, Group::global, "|");
        for (const auto& name : {Global::inputGain, Global::outputGain})
            global->addChild(floatParameter(juce::ParameterID(name, 1), name,
                                            juce::NormalisableRange<float>(-24.0f, 24.0f, 0.1f), 0.0f,
                                            decibels));
        global->addChild(floatParameter(juce::ParameterID(Global::lowMidFreq, 1), Global::lowMidFreq,
                                        crossoverRange(), 200.0f, hertz));
        global->addChild(floatParameter(juce::ParameterID(Global::midHighFreq, 1), Global::midHighFreq,
                                        crossoverRange(), 2000.0f, hertz));
        addParameterGroup(std::move(global));

        for (const auto& groupName : {Group::lowBand, Group::midBand, Group::highBand})
        {
            auto id = [&groupName](const juce::String& name)
            { return juce::ParameterID(groupName + "_" + name, 1); };
            auto band = std::make_unique<juce::AudioProcessorParameterGroup>(groupName, groupName, "|");
            for (const auto& name : {Band::bypass, Band::mute})
            {
                auto parameter = std::make_unique<Bool>(id(name), name, false);
                parameters.push_back(parameter.get());
                band->addChild(std::move(parameter));
            }
            band->addChild(floatParameter(id(Band::gain), Band::gain,
                                          juce::NormalisableRange<float>(-24.0f, 24.0f, 0.1f), 0.0f,
                                          decibels));
            band->addChild(floatParameter(id(Band::ambienceGain), Band::ambienceGain,
                                          juce::NormalisableRange<float>(-24.0f, 12.0f, 0.1f), 0.0f,
                                          decibels));
            band->addChild(floatParameter(id(Band::ambienceDelay), Band::ambienceDelay,
                                          juce::NormalisableRange<float>(0.0f, 100.0f, 1.0f), 50.0f,
                                          juce::AudioParameterFloatAttributes().withLabel("%")));
            band->addChild(floatParameter(id(Band::delayTime), Band::delayTime,
                                          juce::NormalisableRange<float>(1.0f, 100.0f, 0.1f), 20.0f,
                                          juce::AudioParameterFloatAttributes().withLabel("ms")));
            auto output = std::make_unique<Choice>(id(Band::output), Band::output, outputChoices(), 0);
            parameters.push_back(output.get());
            band->addChild(std::move(output));
            addParameterGroup(std::move(band));
        }
    }

    // A parameter of the global group, in its group's order.
    juce::RangedAudioParameter& global(GlobalParameterType type)
    {
        return *parameters.at(static_cast<std::size_t>(type));
    }

    // A parameter of band 0 (Low), 1 (Mid) or 2 (High), in its group's order.
    juce::RangedAudioParameter& band(int bandIndex, BandParameterType type)
    {
        jassert(bandIndex >= 0 && bandIndex < 3);
        return *parameters.at(static_cast<std::size_t>(4 + bandIndex * 7 + static_cast<int>(type)));
    }

    ~TestPluginProcessor() override
    {
        // As the plug-in processor does: the chain and the models go before the
        // processor's own broadcast.
        chain.reset();
    }

    Edition getEdition() const override { return edition; }
    juce::String getVersion() const override { return version; }
    ProcessorBase& getProcessor() override { return *this; }
    ISharedStorage& getSharedStorage() override { return sharedStorage; }
    IPluginState& getPluginState() override { return pluginState; }
    IMainProcessor* getMainProcessor() override { return chain.get(); }
    AudioTap& getInputTap() override { return inputTap; }
    AudioTap& getOutputTap() override { return outputTap; }

    // Replaces the chain, destroying the one before.
    void renewChain() { chain = std::make_unique<TestChain>(); }

private:
    const Edition edition;
    const juce::String version;
    AudioTap inputTap;
    AudioTap outputTap;
    juce::ValueTree sharedStorageTree{IDs::sharedStorage};
    ValueTreeSharedStorage sharedStorage{sharedStorageTree};
    juce::ValueTree pluginStateTree{IDs::pluginState};
    ValueTreePluginState pluginState{pluginStateTree};
    std::unique_ptr<IMainProcessor> chain;
    std::vector<juce::RangedAudioParameter*> parameters; // in tree order
};

// An editor as the bridge sees it: something that tells when it goes.
class TestPluginEditor : public IPluginEditor
{
public:
    juce::DestructionBroadcaster& getDestructionBroadcaster() override { return destructionBroadcaster; }

private:
    juce::DestructionBroadcaster destructionBroadcaster;
};

// Every engine object of the processor that a bridge object can watch, with its
// current number of destruction listeners: the processor, its taps, models,
// channels, chain and parameters.
inline std::vector<int> destructionListenerCounts(TestPluginProcessor& processor)
{
    std::vector<int> counts{
        processor.getNumDestructionListeners(),
        processor.getInputTap().getNumDestructionListeners(),
        processor.getOutputTap().getNumDestructionListeners(),
        static_cast<juce::DestructionBroadcaster&>(processor.getSharedStorage()).getNumDestructionListeners(),
        static_cast<juce::DestructionBroadcaster&>(processor.getPluginState()).getNumDestructionListeners(),
        static_cast<juce::DestructionBroadcaster&>(*processor.getPluginState().channelList())
            .getNumDestructionListeners(),
    };
    auto* list = processor.getPluginState().channelList();
    for (int i = 0; i < list->size(); ++i)
        counts.push_back(
            static_cast<juce::DestructionBroadcaster&>(*(*list)[i]).getNumDestructionListeners());
    if (auto* chain = processor.getMainProcessor())
        counts.push_back(chain->getNumDestructionListeners());
    for (auto* parameter : processor.getParameters())
        if (auto* broadcaster = dynamic_cast<juce::DestructionBroadcaster*>(parameter))
            counts.push_back(broadcaster->getNumDestructionListeners());
    return counts;
}

} // namespace kelvane::test
