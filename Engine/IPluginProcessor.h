#pragma once

#include "Engine/Edition.h"

#include <juce_core/juce_core.h>

namespace kelvane
{

class AudioTap;
class IMainProcessor;
class IPluginState;
class ISharedStorage;
class ProcessorBase;

// What the bridge reaches of a plug-in processor, whatever its edition: the
// processor itself (parameters, tree, rate and block size), its version, its state models,
// its current chain and its two taps. Every reference stays valid for the
// processor's lifetime.
class IPluginProcessor
{
public:
    virtual ~IPluginProcessor() = default;

    virtual Edition getEdition() const = 0;

    // The plug-in's version text, as the host state and the settings file carry it.
    virtual juce::String getVersion() const = 0;
    virtual ProcessorBase& getProcessor() = 0;
    virtual ISharedStorage& getSharedStorage() = 0;
    virtual IPluginState& getPluginState() = 0;

    // The chain in use now; null before the first one is built.
    virtual IMainProcessor* getMainProcessor() = 0;

    virtual AudioTap& getInputTap() = 0;
    virtual AudioTap& getOutputTap() = 0;
};

} // namespace kelvane
