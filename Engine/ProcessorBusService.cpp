/*
 * Asks the main-processor holder for a chain renewal whenever a change of the channel list alters
 * the per-channel LFE flags; registration in the constructor is undone in the destructor.
 */
#include "Engine/ProcessorBusService.h"

namespace kelvane
{

ProcessorBusService::ProcessorBusService(GracefulUpdatableMainProcessor& renewalHolderIn, IChannelList& channelListIn)
    : renewalHolder(renewalHolderIn), channelList(channelListIn)
{
    channelList.addChangeListener(this);
}

ProcessorBusService::~ProcessorBusService()
{
    channelList.removeChangeListener(this);
}

void ProcessorBusService::changeListenerCallback(juce::ChangeBroadcaster*)
{
    const int n = channelList.size();
    ChannelInfoList current;
    current.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        auto* channel = channelList[i];
        // A missing channel counts as not LFE.
        current.push_back({channel != nullptr && channel->isLFE()});
    }

    // A change that leaves every flag as it was causes no renewal.
    if (current == lastRequested)
        return;

    lastRequested = current;
    renewalHolder.requestToRenewMainProcessor(current);
}

} // namespace kelvane
