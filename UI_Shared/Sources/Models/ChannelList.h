#pragma once

#include "QuarnBasics/Sources/BidirectionalCollection.h"
#include "UI_Shared/Sources/Models/Channel.h"

#include <memory>

namespace UI_Shared
{

// The host channels in channel order.
class ChannelList : public QuarnBasics::BidirectionalCollection<std::shared_ptr<Channel>>
{
public:
    virtual void addChannel(bool isLFE) = 0;
};

} // namespace UI_Shared
