#pragma once

#include "Engine/Models/ValueTreePluginState.h"

namespace kelvane
{

// Merges a stored plug-in state into the live one so that the channel list
// keeps the number of channels the current layout gave it.
class PluginStateReplacingService
{
public:
    explicit PluginStateReplacingService(ValueTreePluginState& pluginState);

    void replacePluginState(const juce::ValueTree& storedPluginState);

private:
    ValueTreePluginState& pluginState;

    JUCE_DECLARE_NON_COPYABLE(PluginStateReplacingService)
};

} // namespace kelvane
