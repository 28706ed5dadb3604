#pragma once

#include "Platform/juce/DestructionBroadcaster.h"

namespace kelvane
{

// What the bridge reaches of the plug-in's editor: the broadcaster that tells
// the interface the editor is going, before the interface it hosts is released.
class IPluginEditor
{
public:
    virtual ~IPluginEditor() = default;

    virtual juce::DestructionBroadcaster& getDestructionBroadcaster() = 0;
};

} // namespace kelvane
