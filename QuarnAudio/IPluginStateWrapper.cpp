/*
 * Bridges the plug-in state model to the interface. Each accessor first asks live() for the model.
 * Once the model is gone, the getters answer an empty string, false or null, and setLinkBands does
 * nothing. The channel list comes back as a new wrapper on each call.
 */
#include "QuarnAudio/IPluginStateWrapper.h"

#include "QuarnAudio/IChannelListWrapper.h"

namespace kelvane
{

std::shared_ptr<IPluginStateWrapper> IPluginStateWrapper::create(IPluginState* state)
{
    return state != nullptr ? BridgeObject::adopt(new IPluginStateWrapper(state)) : nullptr;
}

juce::String IPluginStateWrapper::concreteType()
{
    auto* state = live();
    return state != nullptr ? state->concreteType() : juce::String();
}

bool IPluginStateWrapper::linkBands()
{
    auto* state = live();
    return state != nullptr && state->linkBands();
}

void IPluginStateWrapper::setLinkBands(bool linkBands)
{
    if (auto* state = live())
        state->setLinkBands(linkBands);
}

std::shared_ptr<UI_Shared::ObjCChannelList> IPluginStateWrapper::channelList()
{
    auto* state = live();
    return state != nullptr ? IChannelListWrapper::create(state->channelList()) : nullptr;
}

} // namespace kelvane
