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
    auto copy = storedPluginState.createCopy();
    const int liveChannels = pluginState.channelList()->size();

    // A detached list nobody listens to, to pad or cut the stored entries.
    juce::ValueTree scratchParent{IDs::channelList};
    ValueTreeChannelList scratch{scratchParent};

    auto storedList = copy.getChildWithName(IDs::channelList);
    if (!storedList.isValid())
    {
        storedList = juce::ValueTree{IDs::channelList};
        copy.appendChild(storedList, nullptr);
    }

    scratch.replaceState(storedList);
    while (scratch.size() < liveChannels)
        scratch.add(false);
    while (scratch.size() != liveChannels && scratch.state.getNumChildren() > 0)
        scratch.state.removeChild(scratch.state.getNumChildren() - 1, nullptr);

    copy.removeChild(storedList, nullptr);
    copy.appendChild(scratch.state.createCopy(), nullptr);

    pluginState.replaceState(copy);
}

} // namespace kelvane
