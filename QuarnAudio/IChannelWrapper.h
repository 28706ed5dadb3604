#pragma once

#include "Engine/Models/IChannel.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCChannel.h"
#include "QuarnAudio/ModelWrapper.h"

#include <memory>

namespace kelvane
{

// One channel entry of the plug-in state, watched: an entry removed at a
// layout change leaves its bridge objects answering empty values.
class IChannelWrapper : public ModelWrapper<IChannel>, public virtual UI_Shared::ObjCChannel
{
public:
    // Null for a missing channel.
    static std::shared_ptr<IChannelWrapper> create(IChannel* channel);

    juce::Uuid id() override;
    juce::String concreteType() override;
    bool isLFE() override;
    void setIsLFE(bool isLFE) override;

private:
    explicit IChannelWrapper(IChannel* channel) : ModelWrapper(channel) {}
};

} // namespace kelvane
