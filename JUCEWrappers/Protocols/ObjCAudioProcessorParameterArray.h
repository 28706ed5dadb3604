/*
 * Declares an indexed view of host parameters, returned as shared bridge objects.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace JUCEWrappersSwift
{

class ObjCAudioProcessorParameter;

class ObjCAudioProcessorParameterArray
{
public:
    virtual ~ObjCAudioProcessorParameterArray() = default;

    // Null outside 0 to size - 1.
    virtual std::shared_ptr<ObjCAudioProcessorParameter> at(juce::int64 index) = 0;
    virtual juce::int64 size() = 0;
};

} // namespace JUCEWrappersSwift
