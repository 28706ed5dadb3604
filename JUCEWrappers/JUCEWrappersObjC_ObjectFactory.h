/*
 * Declares the factory the interface calls to make framework bridge objects. Every method returns
 * a shared pointer to an interface protocol type, so callers never see the engine classes. The
 * class holds no state and its constructor is protected, so the object returned by instance is the
 * one in use; every method is const and may be called from any number of places.
 */
#pragma once

#include "JUCEWrappers/Protocols/JUCEWrappersSwift_ObjCObjectFactory.h"

namespace kelvane
{

// Makes the framework bridge objects for the interface. It has no state; the
// one process-wide instance is what gets handed around.
class JUCEWrappersObjC_ObjectFactory : public virtual JUCEWrappersSwift::JUCEWrappersSwift_ObjCObjectFactory
{
public:
    // Returns the same object on every call.
    static const JUCEWrappersObjC_ObjectFactory& instance();

    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterListener>
    makeObjCAudioProcessorParameterListener() const override;
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioParameterFloat> makeObjCAudioParameterFloat(
        std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameter> parameter) const override;
    // Integers are taken as 64-bit and saturated to int on the way in.
    std::shared_ptr<JUCEWrappersSwift::ObjCVar> makeObjCVarFromInt(juce::int64 value) const override;
    std::shared_ptr<JUCEWrappersSwift::ObjCVar> makeObjCVarFromBool(bool value) const override;
    std::shared_ptr<JUCEWrappersSwift::ObjCVar> makeObjCVarFromFloat(float value) const override;
    std::shared_ptr<JUCEWrappersSwift::ObjCVar> makeObjCVarFromDouble(double value) const override;
    std::shared_ptr<JUCEWrappersSwift::ObjCVar>
    makeObjCVarFromString(const juce::String& value) const override;
    std::shared_ptr<JUCEWrappersSwift::ObjCIdentifier>
    makeObjCIdentifier(const juce::String& name) const override;
    std::shared_ptr<JUCEWrappersSwift::ObjCValueTree>
    makeObjCValueTree(std::shared_ptr<JUCEWrappersSwift::ObjCIdentifier> type) const override;
    std::shared_ptr<JUCEWrappersSwift::ObjCValueTreeListener> makeObjCValueTreeListener() const override;
    std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> makeObjCChangeListener() const override;
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioBuffer>
    makeObjCAudioBuffer(juce::int64 numChannelsToAllocate, juce::int64 numSamplesToAllocate) const override;
    std::shared_ptr<JUCEWrappersSwift::ObjCDestructionListener> makeObjCDestructionListener() const override;
    std::shared_ptr<JUCEWrappersSwift::ObjCUuid> makeObjCUuid() const override;
    std::shared_ptr<JUCEWrappersSwift::ObjCUuid> makeObjCUuid(const juce::String& text) const override;

protected:
    // Protected, so outside code reaches the factory only through instance.
    JUCEWrappersObjC_ObjectFactory() = default;
};

} // namespace kelvane
