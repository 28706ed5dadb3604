#pragma once

#include "JUCEWrappers/Protocols/ObjCChangeBroadcaster.h"
#include "JUCEWrappers/Protocols/ObjCDestructionBroadcaster.h"
#include "JUCEWrappers/Protocols/ObjCStringConvertible.h"

#include <juce_core/juce_core.h>

namespace UI_Shared
{

// The settings shared by every running instance.
class ObjCSharedStorage : public virtual JUCEWrappersSwift::ObjCStringConvertible,
                          public virtual JUCEWrappersSwift::ObjCChangeBroadcaster,
                          public virtual JUCEWrappersSwift::ObjCDestructionBroadcaster
{
public:
    virtual juce::String concreteType() = 0;

    // 0 for the sound field, 1 for the level meters.
    virtual juce::int64 currentVisualizer() = 0;
    virtual void setCurrentVisualizer(juce::int64 currentVisualizer) = 0;
    virtual juce::String pluginVersion() = 0;
    virtual void setPluginVersion(const juce::String& pluginVersion) = 0;
};

} // namespace UI_Shared
