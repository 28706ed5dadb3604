#pragma once

#include "Engine/Models/GeneratedInterface.h"

namespace kelvane
{

class IChannelGeneratedInterface : public GeneratedInterface<>
{
};

// One channel of the host's main input bus: its id and whether it carries
// low-frequency effects.
class IChannel : public IChannelGeneratedInterface
{
public:
    virtual juce::Uuid& id() = 0;
    virtual juce::String concreteType() = 0;
    virtual bool isLFE() = 0;
    virtual void setIsLFE(bool isLFE) = 0;
};

} // namespace kelvane
