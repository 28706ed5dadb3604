#pragma once

#include "Engine/ChannelInfoList.h"
#include "Engine/IGracefulUpdatableProcessor.h"
#include "Engine/IMainProcessor.h"

namespace kelvane
{

// A renewal processor that holds a chain and renews it for a new channel
// configuration.
class IGracefulUpdatableMainProcessor : public IGracefulUpdatableProcessor
{
public:
    // Message thread: one LFE flag per host channel.
    virtual void requestToRenewMainProcessor(ChannelInfoList channelInfoList) = 0;
    virtual const IMainProcessor* getMainProcessor() const = 0;
    virtual IMainProcessor* getMainProcessor() = 0;
};

} // namespace kelvane
