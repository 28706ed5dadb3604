#pragma once

#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginProcessor.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorWrapper.h"
#include "UI_Shared/Sources/Models/Plugin.h"

#include <memory>
#include <vector>

namespace UI_LiteAndStandard
{

// The Lite/Standard processor for the views: its parameters (new wrappers on
// every read) and what the pages show of it.
class PluginProcessorWrapper
    : public JUCEWrappersSwift::ObjCAudioProcessorWrapper<UI_Shared::ObjCPluginProcessor>,
      public UI_Shared::Plugin
{
public:
    using Base = JUCEWrappersSwift::ObjCAudioProcessorWrapper<UI_Shared::ObjCPluginProcessor>;
    using Base::Base;

    // Read from the engine at each access.
    juce::String version() const override { return internalProcessor()->getVersion(); }
    // As the engine answers it, unchecked.
    UI_Shared::Edition edition() const override
    {
        return static_cast<UI_Shared::Edition>(internalProcessor()->getEdition());
    }

    // The parameter array of one read, to take single parameters by position.
    class Parameters
    {
    public:
        explicit Parameters(
            std::vector<std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterWrapper>> list)
            : parameters(std::move(list))
        {
        }

        // A position beyond the array is a programming error.
        std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterWrapper> at(size_t position) const
        {
            KELVANE_PRECONDITION(position < parameters.size(),
                                 "the processor lacks a parameter the window shows");
            return parameters[position];
        }

        const std::vector<std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterWrapper>> parameters;
    };

    // A freshly read parameter's wrapper at a position of the engine's order.
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterWrapper> parameterAt(size_t position) const
    {
        return Parameters(internalParameters()).at(position);
    }
};

} // namespace UI_LiteAndStandard
