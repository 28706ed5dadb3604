/*
 * Forwards each channel call through live(), answering a null id, an empty type or false, or doing
 * nothing, once the entry is gone.
 */
#include "QuarnAudio/IChannelWrapper.h"

namespace kelvane
{

std::shared_ptr<IChannelWrapper> IChannelWrapper::create(IChannel* channel)
{
    return channel != nullptr ? BridgeObject::adopt(new IChannelWrapper(channel)) : nullptr;
}

juce::Uuid IChannelWrapper::id()
{
    auto* channel = live();
    return channel != nullptr ? channel->id() : juce::Uuid::null();
}

juce::String IChannelWrapper::concreteType()
{
    auto* channel = live();
    return channel != nullptr ? channel->concreteType() : juce::String();
}

bool IChannelWrapper::isLFE()
{
    auto* channel = live();
    // A gone entry reports false, which is indistinguishable from a live non-LFE channel.
    return channel != nullptr && channel->isLFE();
}

void IChannelWrapper::setIsLFE(bool isLFE)
{
    if (auto* channel = live())
        channel->setIsLFE(isLFE);
}

} // namespace kelvane
