#pragma once

#include "Engine/Models/GeneratedInterface.h"
#include "Engine/Models/IChannelList.h"

namespace kelvane
{

class IPluginStateGeneratedInterface : public GeneratedInterface<>
{
};

// The state of one plug-in instance that the host stores with its project.
class IPluginState : public IPluginStateGeneratedInterface
{
public:
    virtual juce::String concreteType() = 0;
    virtual bool linkBands() = 0;
    virtual void setLinkBands(bool linkBands) = 0;

    // Never null.
    virtual IChannelList* channelList() = 0;
};

} // namespace kelvane
