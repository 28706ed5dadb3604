#pragma once

#include <juce_core/juce_core.h>

namespace kelvane::IDs
{

// Tree types and property names of the plug-in's state. Every unit has its
// own copies; identifiers with equal text compare equal. The type of the
// host-state root belongs to the processor's unit alone.
static const juce::Identifier parameters{"PARAMETERS"};
static const juce::Identifier pluginState{"PLUGIN_STATE"};
static const juce::Identifier sharedStorage{"SHARED_STORAGE"};
static const juce::Identifier channelList{"CHANNEL_LIST"};
static const juce::Identifier channel{"CHANNEL"};

static const juce::Identifier id{"id"};
static const juce::Identifier concreteType{"concreteType"};
static const juce::Identifier isLFE{"isLFE"};
static const juce::Identifier linkBands{"linkBands"};
static const juce::Identifier currentVisualizer{"currentVisualizer"};
static const juce::Identifier pluginVersion{"pluginVersion"};

} // namespace kelvane::IDs
