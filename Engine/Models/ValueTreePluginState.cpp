/*
 * Models one plug-in state tree: the band link flag, with a default of false, and a channel list
 * it owns. Taking over a stored state copies its properties, writes missing defaults, then hands
 * its channel list to the owned list.
 */
#include "Engine/Models/ValueTreePluginState.h"

namespace kelvane
{

ValueTreePluginState::ValueTreePluginState(juce::ValueTree& pluginStateTree)
    : ValueTreeElementModel(pluginStateTree, pluginStateTree)
{
    // The channel list is built on the same tree as the state, because both constructor arguments
    // are that tree.
    channels = std::make_unique<ValueTreeChannelList>(parent);
    bindConcreteType();
    linkBandsValue.referTo(tree, IDs::linkBands, nullptr, false);
    setDefaultProperties();
    startBroadcasting();
}

ValueTreePluginState::~ValueTreePluginState()
{
    stopBroadcasting();
    // The channel list is freed only after this model stops broadcasting.
    channels.reset();
}

void ValueTreePluginState::replaceState(const juce::ValueTree& newState)
{
    if (!takeOverProperties(newState, IDs::pluginState))
        return;

    setDefaultProperties();
    // A state without a CHANNEL_LIST child gives an invalid tree here, which empties the channel
    // list.
    channels->replaceState(newState.getChildWithName(IDs::channelList));
}

void ValueTreePluginState::setDefaultProperties()
{
    writeDefault(linkBandsValue);
}

} // namespace kelvane
