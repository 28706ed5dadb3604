/*
 * Builds each bridge object the interface asks for through that wrapper's create, so every result
 * is under shared ownership that ends on the message thread. Integer arguments arrive as 64-bit
 * values and are clamped to int by BridgeObject::toInt before reaching the engine. Methods that
 * take another bridge object downcast it and return null when it is missing or of the wrong kind,
 * so callers must handle a null result.
 */
#include "JUCEWrappers/JUCEWrappersObjC_ObjectFactory.h"

#include "JUCEWrappers/AudioProcessorParameterBridgingListenerWrapper.h"
#include "JUCEWrappers/BridgeObject.h"
#include "JUCEWrappers/BridgingChangeListenerWrapper.h"
#include "JUCEWrappers/BridgingDestructionListenerWrapper.h"
#include "JUCEWrappers/JuceAudioParameterFloatWrapper.h"
#include "JUCEWrappers/JuceAudioSampleBufferWrapper.h"
#include "JUCEWrappers/JuceIdentifierWrapper.h"
#include "JUCEWrappers/JuceUuidWrapper.h"
#include "JUCEWrappers/JuceValueTreeWrapper.h"
#include "JUCEWrappers/JuceVarWrapper.h"
#include "JUCEWrappers/ValueTreeBridgingListenerWrapper.h"

namespace kelvane
{

const JUCEWrappersObjC_ObjectFactory& JUCEWrappersObjC_ObjectFactory::instance()
{
    // A function-local static is built on first use, and C++ makes that first initialisation safe
    // across threads.
    static const JUCEWrappersObjC_ObjectFactory factory;
    return factory;
}

std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterListener>
JUCEWrappersObjC_ObjectFactory::makeObjCAudioProcessorParameterListener() const
{
    return AudioProcessorParameterBridgingListenerWrapper::create();
}

std::shared_ptr<JUCEWrappersSwift::ObjCAudioParameterFloat>
JUCEWrappersObjC_ObjectFactory::makeObjCAudioParameterFloat(
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameter> parameter) const
{
    // Only a live float parameter gives a float wrapper; anything else gives none.
    auto* parameterWrapper = dynamic_cast<JuceAudioProcessorParameterWrapper*>(parameter.get());
    // A parameter wrapper whose engine parameter is not available gives null, like an argument of
    // another kind.
    if (parameterWrapper == nullptr || !parameterWrapper->isInternalAvailable())
        return nullptr;

    // The cast fails for a parameter that is not a float parameter, such as a choice or bool
    // parameter, which gives null.
    auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*>(parameterWrapper->getInternalPtr());
    if (floatParameter == nullptr)
        return nullptr;

    // Watched like the parameter object it came from.
    return JuceAudioParameterFloatWrapper::create(floatParameter, parameterWrapper->getWatchedBroadcaster());
}

std::shared_ptr<JUCEWrappersSwift::ObjCVar>
JUCEWrappersObjC_ObjectFactory::makeObjCVarFromInt(juce::int64 value) const
{
    // Values outside the int range saturate: 5000000000 becomes 2147483647, and -5000000000
    // becomes -2147483648.
    return JuceVarWrapper::create(juce::var(BridgeObject::toInt(value)));
}

std::shared_ptr<JUCEWrappersSwift::ObjCVar>
JUCEWrappersObjC_ObjectFactory::makeObjCVarFromBool(bool value) const
{
    // Stored as the integer 0 or 1, which the value's conversions read as the flag.
    return JuceVarWrapper::create(juce::var(value ? 1 : 0));
}

std::shared_ptr<JUCEWrappersSwift::ObjCVar>
JUCEWrappersObjC_ObjectFactory::makeObjCVarFromFloat(float value) const
{
    // Widening to double holds every float exactly, so the stored value is the float given.
    return JuceVarWrapper::create(juce::var(static_cast<double>(value)));
}

std::shared_ptr<JUCEWrappersSwift::ObjCVar>
JUCEWrappersObjC_ObjectFactory::makeObjCVarFromDouble(double value) const
{
    return JuceVarWrapper::create(juce::var(value));
}

std::shared_ptr<JUCEWrappersSwift::ObjCVar>
JUCEWrappersObjC_ObjectFactory::makeObjCVarFromString(const juce::String& value) const
{
    return JuceVarWrapper::create(juce::var(value));
}

std::shared_ptr<JUCEWrappersSwift::ObjCIdentifier>
JUCEWrappersObjC_ObjectFactory::makeObjCIdentifier(const juce::String& name) const
{
    // An empty name gives a default-constructed identifier instead of one built from the text.
    return JuceIdentifierWrapper::create(name.isEmpty() ? juce::Identifier() : juce::Identifier(name));
}

std::shared_ptr<JUCEWrappersSwift::ObjCValueTree> JUCEWrappersObjC_ObjectFactory::makeObjCValueTree(
    std::shared_ptr<JUCEWrappersSwift::ObjCIdentifier> type) const
{
    // Null when type is missing or is not an identifier bridge object; then no tree is made.
    auto* identifier = BridgeObject::unwrap<JuceIdentifierWrapper>(type);
    if (identifier == nullptr)
        return nullptr;

    return JuceValueTreeWrapper::create(juce::ValueTree(*identifier));
}

std::shared_ptr<JUCEWrappersSwift::ObjCValueTreeListener>
JUCEWrappersObjC_ObjectFactory::makeObjCValueTreeListener() const
{
    return ValueTreeBridgingListenerWrapper::create();
}

std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener>
JUCEWrappersObjC_ObjectFactory::makeObjCChangeListener() const
{
    return BridgingChangeListenerWrapper::create();
}

std::shared_ptr<JUCEWrappersSwift::ObjCAudioBuffer>
JUCEWrappersObjC_ObjectFactory::makeObjCAudioBuffer(juce::int64 numChannelsToAllocate,
                                                    juce::int64 numSamplesToAllocate) const
{
    // Both sizes are clamped to int first, so a count beyond the int range becomes the int maximum
    // rather than wrapping.
    return JuceAudioSampleBufferWrapper::create(BridgeObject::toInt(numChannelsToAllocate),
                                                BridgeObject::toInt(numSamplesToAllocate));
}

std::shared_ptr<JUCEWrappersSwift::ObjCDestructionListener>
JUCEWrappersObjC_ObjectFactory::makeObjCDestructionListener() const
{
    return BridgingDestructionListenerWrapper::create();
}

std::shared_ptr<JUCEWrappersSwift::ObjCUuid> JUCEWrappersObjC_ObjectFactory::makeObjCUuid() const
{
    // A default-constructed Uuid is a new random one, so each call gives a different id.
    return JuceUuidWrapper::create(juce::Uuid());
}

std::shared_ptr<JUCEWrappersSwift::ObjCUuid>
JUCEWrappersObjC_ObjectFactory::makeObjCUuid(const juce::String& text) const
{
    // The text is parsed by the framework's Uuid constructor; nothing here checks its form.
    return JuceUuidWrapper::create(juce::Uuid(text));
}

} // namespace kelvane
