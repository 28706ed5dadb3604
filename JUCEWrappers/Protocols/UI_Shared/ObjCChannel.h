/*
 * A bridge for one host channel that can be printed and that announces its changes and its
 * destruction. It exposes a JUCE Uuid value, a concrete type name and an LFE flag that can be read
 * and set.
 */
#pragma once

#include "JUCEWrappers/Protocols/ObjCChangeBroadcaster.h"
#include "JUCEWrappers/Protocols/ObjCDestructionBroadcaster.h"
#include "JUCEWrappers/Protocols/ObjCStringConvertible.h"

#include <juce_core/juce_core.h>

namespace UI_Shared
{

// One host channel of the plug-in state.
class ObjCChannel : public virtual JUCEWrappersSwift::ObjCStringConvertible,
                    public virtual JUCEWrappersSwift::ObjCChangeBroadcaster,
                    public virtual JUCEWrappersSwift::ObjCDestructionBroadcaster
{
public:
    virtual juce::Uuid id() = 0;
    virtual juce::String concreteType() = 0;
    virtual bool isLFE() = 0;
    virtual void setIsLFE(bool isLFE) = 0;
};

} // namespace UI_Shared
