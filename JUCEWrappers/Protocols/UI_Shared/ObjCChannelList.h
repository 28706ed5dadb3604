/*
 * A bridge for the channel list that joins indexed channel access from its base with printing and
 * change and destruction announcements.
 */
#pragma once

#include "JUCEWrappers/Protocols/ObjCChangeBroadcaster.h"
#include "JUCEWrappers/Protocols/ObjCDestructionBroadcaster.h"
#include "JUCEWrappers/Protocols/ObjCStringConvertible.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCChannelListBase.h"

namespace UI_Shared
{

// The plug-in state's list of host channels.
class ObjCChannelList : public virtual JUCEWrappersSwift::ObjCStringConvertible,
                        public virtual JUCEWrappersSwift::ObjCChangeBroadcaster,
                        public virtual JUCEWrappersSwift::ObjCDestructionBroadcaster,
                        public virtual ObjCChannelListBase
{
public:
    // Adds one channel with the given LFE flag; the caller does not choose its position.
    virtual void addChannel(bool isLFE) = 0;
};

} // namespace UI_Shared
