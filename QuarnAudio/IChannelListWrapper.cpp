/*
 * Forwards channel-list calls through live() and hands out entries as new channel wrappers,
 * answering zero or null once the list is gone.
 */
#include "QuarnAudio/IChannelListWrapper.h"

#include "QuarnAudio/IChannelWrapper.h"

namespace kelvane
{

std::shared_ptr<IChannelListWrapper> IChannelListWrapper::create(IChannelList* list)
{
    return list != nullptr ? BridgeObject::adopt(new IChannelListWrapper(list)) : nullptr;
}

void IChannelListWrapper::addChannel(bool isLFE)
{
    if (auto* list = live())
        list->addChannel(isLFE);
}

juce::int64 IChannelListWrapper::size()
{
    auto* list = live();
    return list != nullptr ? list->size() : 0;
}

std::shared_ptr<UI_Shared::ObjCChannel> IChannelListWrapper::at(juce::int64 index)
{
    auto* list = live();
    // The bounds check precedes the int cast, so for a list of 3 an index of 3, -1 or a huge value
    // answers null instead of being truncated into range.
    if (list == nullptr || index < 0 || index >= list->size())
        return nullptr;

    return IChannelWrapper::create((*list)[static_cast<int>(index)]);
}

} // namespace kelvane
