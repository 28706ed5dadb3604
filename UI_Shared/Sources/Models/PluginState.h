#pragma once

#include "UI_Shared/Sources/Models/ChannelList.h"

#include <concepts>
#include <memory>

namespace UI_Shared
{

// The plug-in instance's own state; the implementation chooses its list kind.
template <typename ChannelListType>
requires std::derived_from<ChannelListType, ChannelList>
class PluginState
{
public:
    virtual ~PluginState() = default;

    virtual bool linkBands() const = 0;
    virtual void setLinkBands(bool linkBands) = 0;
    virtual std::shared_ptr<ChannelListType> channelList() const = 0;
};

} // namespace UI_Shared
