#pragma once

#include "Engine/ChannelInfoList.h"
#include "Engine/GracefulUpdatableMainProcessor.h"
#include "Engine/Models/IChannelList.h"

#include <juce_events/juce_events.h>

namespace kelvane
{

// Turns changes of the channel list (a new layout, an LFE edit, a restore)
// into chain renewals, but only when the sequence of LFE flags changed.
class ProcessorBusService : public juce::ChangeListener
{
public:
    ProcessorBusService(GracefulUpdatableMainProcessor& renewalHolder, IChannelList& channelList);
    ~ProcessorBusService() override;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

private:
    GracefulUpdatableMainProcessor& renewalHolder;
    IChannelList& channelList;
    ChannelInfoList lastRequested;

    JUCE_DECLARE_NON_COPYABLE(ProcessorBusService)
};

} // namespace kelvane
