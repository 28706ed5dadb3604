#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace UI_Shared
{

class ObjCChannel;

// Indexed access to the channels of a channel list.
class ObjCChannelListBase
{
public:
    virtual ~ObjCChannelListBase() = default;

    // A new channel bridge object; callers keep the index within 0 to size - 1.
    virtual std::shared_ptr<ObjCChannel> at(juce::int64 index) = 0;
    virtual juce::int64 size() = 0;
};

} // namespace UI_Shared
