/*
 * Tests the audio object factory singleton. `instance` returns one process-wide object, which can
 * be used both as the framework factory and as the audio factory protocol, and it is a different
 * object from the framework's own singleton. The second test calls each make operation through the
 * audio protocol. It checks either the concrete bridge class of the result or that a value
 * survives the round trip through it.
 */
#include "JUCEWrappers/AudioProcessorParameterBridgingListenerWrapper.h"
#include "JUCEWrappers/BridgingChangeListenerWrapper.h"
#include "JUCEWrappers/BridgingDestructionListenerWrapper.h"
#include "JUCEWrappers/JuceAudioParameterFloatWrapper.h"
#include "JUCEWrappers/JuceAudioSampleBufferWrapper.h"
#include "JUCEWrappers/JuceIdentifierWrapper.h"
#include "JUCEWrappers/JuceUuidWrapper.h"
#include "JUCEWrappers/JuceValueTreeWrapper.h"
#include "JUCEWrappers/JuceVarWrapper.h"
#include "JUCEWrappers/Protocols/ObjCAudioBuffer.h"
#include "JUCEWrappers/Protocols/ObjCAudioParameterFloat.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterArray.h"
#include "JUCEWrappers/Protocols/ObjCIdentifier.h"
#include "JUCEWrappers/Protocols/ObjCUuid.h"
#include "JUCEWrappers/Protocols/ObjCVar.h"
#include "JUCEWrappers/ValueTreeBridgingListenerWrapper.h"
#include "QuarnAudio/OwnedSpectrumAnalyzerWrapper.h"
#include "QuarnAudio/QuarnAudioObjC_ObjectFactory.h"
#include "QuarnAudio/SpectrumAnalyzerBridgingListenerWrapper.h"
#include "QuarnAudio/StandardEditionPluginProcessorWrapper.h"
#include "TestPluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace kelvane
{
namespace
{

TEST(QuarnAudioObjectFactoryTest, IsOneProcessWideInstanceThatIsAlsoTheFrameworkFactory)
{
    const auto& factory = QuarnAudioObjC_ObjectFactory::instance();
    EXPECT_EQ(&factory, &QuarnAudioObjC_ObjectFactory::instance());

    const JUCEWrappersSwift::JUCEWrappersSwift_ObjCObjectFactory& asFramework = factory;
    const QuarnAudioSwift::QuarnAudioSwift_ObjCObjectFactory& asAudio = factory;
    // Casting the framework-protocol view down to `JUCEWrappersObjC_ObjectFactory` succeeds, so
    // the audio factory derives from the framework factory class.
    EXPECT_EQ(dynamic_cast<const JUCEWrappersObjC_ObjectFactory*>(&asFramework), &factory);
    EXPECT_EQ(dynamic_cast<const QuarnAudioObjC_ObjectFactory*>(&asAudio), &factory);
    // Even so, it is not the same object as the framework factory's own `instance`.
    EXPECT_NE(static_cast<const void*>(&factory),
              static_cast<const void*>(&JUCEWrappersObjC_ObjectFactory::instance()));
}

// Every operation, reached through the interface's view of the audio factory,
// makes an object of the right bridge kind.
TEST(QuarnAudioObjectFactoryTest, EveryOperationMakesAnObjectOfTheRightKind)
{
    // Held as the audio protocol, so every call below goes through the interface, not the concrete
    // class.
    const QuarnAudioSwift::QuarnAudioSwift_ObjCObjectFactory& factory =
        QuarnAudioObjC_ObjectFactory::instance();
    // A standard-edition processor with its matching wrapper supplies a real parameter for the
    // float-parameter case.
    test::TestPluginProcessor processor(Edition::standard);
    auto processorWrapper = StandardEditionPluginProcessorWrapper::create(&processor);
    auto parameter = processorWrapper->getParameters()->at(0);

    struct Case
    {
        const char* operation;
        std::function<bool()> madeRightKind;
    };
    // `kind` is a typed null pointer used only for its type. The check casts the made object to
    // that type and tests for non-null.
    auto is = [](auto object, auto* kind)
    {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        return dynamic_cast<Kind*>(object.get()) != nullptr;
    };
    const Case cases[] = {
        {"parameter listener",
         [&]
         {
             return is(factory.makeObjCAudioProcessorParameterListener(),
                       static_cast<AudioProcessorParameterBridgingListenerWrapper*>(nullptr));
         }},
        {"float parameter",
         [&]
         {
             auto made = factory.makeObjCAudioParameterFloat(parameter);
             // Beyond its kind, the made float parameter must read the same value as the parameter
             // it wraps.
             return is(made, static_cast<JuceAudioParameterFloatWrapper*>(nullptr)) &&
                    made->getValue() == parameter->getValue();
         }},
        {"var from int", [&] { return factory.makeObjCVarFromInt(3)->toInt() == 3; }},
        {"var from bool", [&] { return factory.makeObjCVarFromBool(true)->toBool(); }},
        {"var from float", [&] { return factory.makeObjCVarFromFloat(0.5f)->toDouble() == 0.5; }},
        {"var from double", [&] { return factory.makeObjCVarFromDouble(0.25)->toDouble() == 0.25; }},
        {"var from string", [&] { return factory.makeObjCVarFromString("x")->toString() == "x"; }},
        {"identifier", [&] { return factory.makeObjCIdentifier("type")->toString() == "type"; }},
        {"value tree",
         [&]
         {
             return is(factory.makeObjCValueTree(factory.makeObjCIdentifier("type")),
                       static_cast<JuceValueTreeWrapper*>(nullptr));
         }},
        {"value tree listener",
         [&] {
             return is(factory.makeObjCValueTreeListener(),
                       static_cast<ValueTreeBridgingListenerWrapper*>(nullptr));
         }},
        {"change listener",
         [&] {
             return is(factory.makeObjCChangeListener(),
                       static_cast<BridgingChangeListenerWrapper*>(nullptr));
         }},
        {"audio buffer",
         [&]
         {
             auto buffer = factory.makeObjCAudioBuffer(2, 512);
             return buffer->getNumChannels() == 2 && buffer->getNumSamples() == 512;
         }},
        {"destruction listener",
         [&]
         {
             return is(factory.makeObjCDestructionListener(),
                       static_cast<BridgingDestructionListenerWrapper*>(nullptr));
         }},
        {"random uuid", [&] { return !factory.makeObjCUuid()->equals(factory.makeObjCUuid()); }},
        {"uuid from text",
         [&]
         {
             // A Uuid rebuilt from its own text equals the original.
             auto id = factory.makeObjCUuid();
             return factory.makeObjCUuid(id->toString())->equals(id);
         }},
        {"spectrum analyser",
         [&] {
             // Two channels at FFT order 13.
             return is(factory.makeSpectrumAnalyzer(2, 13),
                       static_cast<OwnedSpectrumAnalyzerWrapper*>(nullptr));
         }},
        {"spectrum analyser listener",
         [&]
         {
             return is(factory.makeSpectrumAnalyzerListener(),
                       static_cast<SpectrumAnalyzerBridgingListenerWrapper*>(nullptr));
         }},
    };

    // Each failure is labelled with the operation's name.
    for (const auto& c : cases)
        EXPECT_TRUE(c.madeRightKind()) << c.operation;
}

} // namespace
} // namespace kelvane
