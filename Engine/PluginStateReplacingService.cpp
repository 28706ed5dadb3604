/*
 * Replaces the live plug-in state with a stored one whose channel list has first been forced to
 * the live channel count. withChannelCount works on a copy: it finds or creates the channel-list
 * child, pads or trims it through a detached ValueTreeChannelList, and puts the result back into
 * the copy. replacePluginState hands that copy to the live state, and mergedCopy runs the same
 * path on a throwaway state built over a copy of a tree.
 */
#include "Engine/PluginStateReplacingService.h"

#include "Engine/Models/IDs.h"
#include "Engine/Models/ValueTreeChannelList.h"

namespace kelvane
{

PluginStateReplacingService::PluginStateReplacingService(ValueTreePluginState& pluginStateIn)
    : pluginState(pluginStateIn)
{
}

void PluginStateReplacingService::replacePluginState(const juce::ValueTree& storedPluginState)
{
    // The count comes from the live list, so a stored state with 2 channels merged into a live one
    // with 6 arrives padded to 6.
    pluginState.replaceState(withChannelCount(storedPluginState, pluginState.channelList()->size()));
}

juce::ValueTree PluginStateReplacingService::withChannelCount(const juce::ValueTree& storedPluginState,
                                                              int numChannels)
{
    auto copy = storedPluginState.createCopy();

    // A detached list nobody listens to, to pad or cut the stored entries.
    juce::ValueTree scratchParent{IDs::channelList};
    ValueTreeChannelList scratch{scratchParent};

    auto storedList = copy.getChildWithName(IDs::channelList);
    // A stored state without a channel list gets an empty one, which the padding below fills
    // entirely with new channels.
    if (!storedList.isValid())
    {
        storedList = juce::ValueTree{IDs::channelList};
        copy.appendChild(storedList, nullptr);
    }

    scratch.replaceState(storedList);
    while (scratch.size() < numChannels)
        scratch.add(false);
    // Trims from the end, so a stored list of 8 cut to 6 loses its last two entries; the child
    // check stops the loop once nothing is left to remove.
    while (scratch.size() != numChannels && scratch.state.getNumChildren() > 0)
        scratch.state.removeChild(scratch.state.getNumChildren() - 1, nullptr);

    copy.removeChild(storedList, nullptr);
    // The rebuilt list goes back as the last child of the copy.
    copy.appendChild(scratch.state.createCopy(), nullptr);
    return copy;
}

juce::ValueTree PluginStateReplacingService::mergedCopy(const juce::ValueTree& pluginStateTree,
                                                        const juce::ValueTree& storedPluginState)
{
    auto copy = pluginStateTree.createCopy();
    {
        // The scope ends the scratch state and the service before the copy is returned.
        ValueTreePluginState scratch{copy};
        PluginStateReplacingService(scratch).replacePluginState(storedPluginState);
    }
    return copy;
}

} // namespace kelvane
