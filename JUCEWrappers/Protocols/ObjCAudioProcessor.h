/*
 * Declares the processor interface the bridge exposes: parameters as a flat array or as a group
 * tree, plus the sample rate and block size.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace JUCEWrappersSwift
{

class ObjCAudioProcessorParameterArray;
class ObjCAudioProcessorParameterGroup;

class ObjCAudioProcessor
{
public:
    virtual ~ObjCAudioProcessor() = default;

    // The flat parameter list, in the host's order.
    virtual std::shared_ptr<ObjCAudioProcessorParameterArray> getParameters() = 0;
    virtual std::shared_ptr<ObjCAudioProcessorParameterGroup> getParameterTree() = 0;
    virtual double getSampleRate() = 0;
    virtual juce::int64 getBlockSize() = 0;
};

} // namespace JUCEWrappersSwift
