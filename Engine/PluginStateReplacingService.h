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

    // A copy of the stored plug-in state whose channel list is padded with new
    // channels, or cut, to the given count. Merging it into a live state with
    // that many channels keeps its channel ids.
    static juce::ValueTree withChannelCount(const juce::ValueTree& storedPluginState, int numChannels);

    // What a plug-in state tree holds once the stored one has been merged into
    // it, worked out on a copy: the given tree is left alone.
    static juce::ValueTree mergedCopy(const juce::ValueTree& pluginStateTree,
                                      const juce::ValueTree& storedPluginState);

private:
    ValueTreePluginState& pluginState;

    JUCE_DECLARE_NON_COPYABLE(PluginStateReplacingService)
};

} // namespace kelvane
