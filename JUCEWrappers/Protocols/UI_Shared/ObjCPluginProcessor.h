#pragma once

#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCProcessorBase.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace QuarnAudioSwift
{
class ObjCAudioTap;
} // namespace QuarnAudioSwift

namespace UI_Shared
{

class ObjCMainProcessor;
class ObjCPluginState;
class ObjCSharedStorage;

// The plug-in processor of an edition: the root from which the interface
// reaches everything else. Every getter returns a new bridge object.
class ObjCPluginProcessor : public virtual QuarnAudioSwift::ObjCProcessorBase
{
public:
    virtual std::shared_ptr<ObjCSharedStorage> getSharedStorage() = 0;
    virtual std::shared_ptr<ObjCPluginState> getPluginState() = 0;
    virtual std::shared_ptr<ObjCMainProcessor> getMainProcessor() = 0;
    virtual std::shared_ptr<QuarnAudioSwift::ObjCAudioTap> getInputTap() = 0;
    virtual std::shared_ptr<QuarnAudioSwift::ObjCAudioTap> getOutputTap() = 0;
    virtual juce::String getVersion() = 0;

    // 0 Lite, 1 Standard, 2 Multiband.
    virtual juce::int64 getEdition() = 0;
};

} // namespace UI_Shared
