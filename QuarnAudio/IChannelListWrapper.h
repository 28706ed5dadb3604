#pragma once

#include "Engine/Models/IChannelList.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCChannelList.h"
#include "QuarnAudio/ModelWrapper.h"

#include <memory>

namespace kelvane
{

// The plug-in state's channel list, watched.
class IChannelListWrapper : public ModelWrapper<IChannelList>, public virtual UI_Shared::ObjCChannelList
{
public:
    // Null for a missing list.
    static std::shared_ptr<IChannelListWrapper> create(IChannelList* list);

    void addChannel(bool isLFE) override;
    juce::int64 size() override;

    // A new bridge object of the entry; null for an index outside the list.
    std::shared_ptr<UI_Shared::ObjCChannel> at(juce::int64 index) override;

private:
    explicit IChannelListWrapper(IChannelList* list) : ModelWrapper(list) {}
};

} // namespace kelvane
