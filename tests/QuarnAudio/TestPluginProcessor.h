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
// output choice. State models over their own trees, two taps, and a chain
// only once a test renews it. Not part of the plug-in.
class TestPluginProcessor : public ProcessorBase, public IPluginProcessor
{
public:
    using Float = juce::DestructionBroadcastingParameter<juce::AudioParameterFloat>;
    using Bool = juce::DestructionBroadcastingParameter<juce::AudioParameterBool>;
    using Choice = juce::DestructionBroadcastingParameter<juce::AudioParameterChoice>;

    explicit TestPluginProcessor(Edition editionToReport = Edition::multiband,
                                 juce::String versionToReport = "1.14.5")
        : edition(editionToReport), version(std::move(versionToReport))
    {
        namespace Group = MultibandEditionParameterGroupString;
        namespace Global = GlobalParameterTypeString;
        namespace Band = BandParameterTypeString;

        auto global = std::make_unique<juce::AudioProcessorParameterGroup>(Group::global, Group::global, "|");
        for (const auto& name : {Global::inputGain, Global::outputGain})
            global->addChild(std::make_unique<Float>(juce::ParameterID(name, 1), name,
                                                     juce::NormalisableRange<float>(-24.0f, 24.0f), 0.0f));
        global->addChild(std::make_unique<Float>(juce::ParameterID(Global::lowMidFreq, 1), Global::lowMidFreq,
                                                 juce::NormalisableRange<float>(20.0f, 20000.0f), 200.0f));
        global->addChild(std::make_unique<Float>(juce::ParameterID(Global::midHighFreq, 1),
                                                 Global::midHighFreq,
                                                 juce::NormalisableRange<float>(20.0f, 20000.0f), 2000.0f));
        addParameterGroup(std::move(global));

        for (const auto& groupName : {Group::lowBand, Group::midBand, Group::highBand})
        {
            auto id = [&groupName](const juce::String& name)
            { return juce::ParameterID(groupName + "_" + name, 1); };
            auto band = std::make_unique<juce::AudioProcessorParameterGroup>(groupName, groupName, "|");
            band->addChild(std::make_unique<Bool>(id(Band::bypass), Band::bypass, false));
            band->addChild(std::make_unique<Bool>(id(Band::mute), Band::mute, false));
            for (const auto& name : {Band::gain, Band::ambienceGain, Band::ambienceDelay, Band::delayTime})
                band->addChild(std::make_unique<Float>(id(name), name,
                                                       juce::NormalisableRange<float>(0.0f, 1.0f), 0.5f));
            band->addChild(std::make_unique<Choice>(
                id(Band::output), Band::output, juce::StringArray{"Mix", "Direct Solo", "Ambience Solo"}, 0));
            addParameterGroup(std::move(band));
        }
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
};

// An editor as the bridge sees it: something that tells when it goes.
class TestPluginEditor : public IPluginEditor
{
public:
    juce::DestructionBroadcaster& getDestructionBroadcaster() override { return destructionBroadcaster; }

private:
    juce::DestructionBroadcaster destructionBroadcaster;
};

} // namespace kelvane::test
