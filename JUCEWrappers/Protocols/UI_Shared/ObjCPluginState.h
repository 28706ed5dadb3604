#pragma once

#include "JUCEWrappers/Protocols/ObjCChangeBroadcaster.h"
#include "JUCEWrappers/Protocols/ObjCDestructionBroadcaster.h"
#include "JUCEWrappers/Protocols/ObjCStringConvertible.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace UI_Shared
{

class ObjCChannelList;

// The plug-in instance's own state, saved with the host's session.
class ObjCPluginState : public virtual JUCEWrappersSwift::ObjCStringConvertible,
                        public virtual JUCEWrappersSwift::ObjCChangeBroadcaster,
                        public virtual JUCEWrappersSwift::ObjCDestructionBroadcaster
{
public:
    virtual juce::String concreteType() = 0;
    virtual bool linkBands() = 0;
    virtual void setLinkBands(bool linkBands) = 0;

    // A new bridge object on every read.
    virtual std::shared_ptr<ObjCChannelList> channelList() = 0;
};

} // namespace UI_Shared
