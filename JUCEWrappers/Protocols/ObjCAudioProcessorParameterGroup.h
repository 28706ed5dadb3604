#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace JUCEWrappersSwift
{

class ObjCAudioProcessorParameter;
class ObjCAudioProcessorParameterArray;
class ObjCAudioProcessorParameterGroupArray;

// A named group of host parameters in the processor's parameter tree.
class ObjCAudioProcessorParameterGroup
{
public:
    virtual ~ObjCAudioProcessorParameterGroup() = default;

    virtual juce::String getID() = 0;
    virtual juce::String getName() = 0;
    virtual juce::String getSeparator() = 0;

    // The root group's parent is a group around nothing.
    virtual std::shared_ptr<ObjCAudioProcessorParameterGroup> getParent() = 0;
    virtual std::shared_ptr<ObjCAudioProcessorParameterGroupArray> getSubgroups(bool recursive) = 0;
    virtual std::shared_ptr<ObjCAudioProcessorParameterArray> getParameters(bool recursive) = 0;

    // The groups on the path from this group down to the parameter.
    virtual std::shared_ptr<ObjCAudioProcessorParameterGroupArray>
    getGroupsForParameter(std::shared_ptr<ObjCAudioProcessorParameter> parameter) = 0;
};

} // namespace JUCEWrappersSwift
