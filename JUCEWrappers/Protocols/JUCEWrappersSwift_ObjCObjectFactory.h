#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace JUCEWrappersSwift
{

class ObjCAudioBuffer;
class ObjCAudioParameterFloat;
class ObjCAudioProcessorParameter;
class ObjCAudioProcessorParameterListener;
class ObjCChangeListener;
class ObjCDestructionListener;
class ObjCIdentifier;
class ObjCUuid;
class ObjCValueTree;
class ObjCValueTreeListener;
class ObjCVar;

// The only way the interface makes bridge objects. Implementations are
// stateless; one process-wide instance is handed around by reference.
class JUCEWrappersSwift_ObjCObjectFactory
{
public:
    virtual ~JUCEWrappersSwift_ObjCObjectFactory() = default;

    virtual std::shared_ptr<ObjCAudioProcessorParameterListener>
    makeObjCAudioProcessorParameterListener() const = 0;

    // Null unless the parameter is a float parameter.
    virtual std::shared_ptr<ObjCAudioParameterFloat>
    makeObjCAudioParameterFloat(std::shared_ptr<ObjCAudioProcessorParameter> parameter) const = 0;

    virtual std::shared_ptr<ObjCVar> makeObjCVarFromInt(juce::int64 value) const = 0;
    virtual std::shared_ptr<ObjCVar> makeObjCVarFromBool(bool value) const = 0;
    virtual std::shared_ptr<ObjCVar> makeObjCVarFromFloat(float value) const = 0;
    virtual std::shared_ptr<ObjCVar> makeObjCVarFromDouble(double value) const = 0;
    virtual std::shared_ptr<ObjCVar> makeObjCVarFromString(const juce::String& value) const = 0;
    virtual std::shared_ptr<ObjCIdentifier> makeObjCIdentifier(const juce::String& name) const = 0;

    // A new empty tree of that type; null without a type.
    virtual std::shared_ptr<ObjCValueTree> makeObjCValueTree(std::shared_ptr<ObjCIdentifier> type) const = 0;

    virtual std::shared_ptr<ObjCValueTreeListener> makeObjCValueTreeListener() const = 0;
    virtual std::shared_ptr<ObjCChangeListener> makeObjCChangeListener() const = 0;

    // The samples are not initialised: clear the buffer when silence is needed.
    virtual std::shared_ptr<ObjCAudioBuffer> makeObjCAudioBuffer(juce::int64 numChannelsToAllocate,
                                                                 juce::int64 numSamplesToAllocate) const = 0;

    virtual std::shared_ptr<ObjCDestructionListener> makeObjCDestructionListener() const = 0;

    // A new random id, or the id written as hexadecimal digits.
    virtual std::shared_ptr<ObjCUuid> makeObjCUuid() const = 0;
    virtual std::shared_ptr<ObjCUuid> makeObjCUuid(const juce::String& text) const = 0;
};

} // namespace JUCEWrappersSwift
