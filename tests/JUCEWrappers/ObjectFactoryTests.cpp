/*
 * Checks the process-wide object factory: it is one instance, and each make function returns the
 * bridge's own wrapper kind, confirmed with a dynamic_cast through the helper as. Listeners start
 * with no closures but with an engine-side object; vars, identifiers, trees, buffers and ids hold
 * the given value, or a null or empty form for input that cannot be used; float parameter wrappers
 * come only from float parameters. Each check then reads the wrapped JUCE object through
 * getInternalPtr.
 */
#include "BridgeTestProcessor.h"

#include "JUCEWrappers/AudioProcessorParameterBridgingListenerWrapper.h"
#include "JUCEWrappers/BridgingChangeListenerWrapper.h"
#include "JUCEWrappers/BridgingDestructionListenerWrapper.h"
#include "JUCEWrappers/JUCEWrappersObjC_ObjectFactory.h"
#include "JUCEWrappers/JuceAudioParameterFloatWrapper.h"
#include "JUCEWrappers/JuceAudioProcessorParameterWrapper.h"
#include "JUCEWrappers/JuceAudioProcessorWrapper.h"
#include "JUCEWrappers/JuceAudioSampleBufferWrapper.h"
#include "JUCEWrappers/JuceIdentifierWrapper.h"
#include "JUCEWrappers/JuceUuidWrapper.h"
#include "JUCEWrappers/JuceValueTreeWrapper.h"
#include "JUCEWrappers/JuceVarWrapper.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterArray.h"
#include "JUCEWrappers/ValueTreeBridgingListenerWrapper.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelvane
{
namespace
{

// Held through the interface type so every call goes through the same functions bridge code uses.
const JUCEWrappersSwift::JUCEWrappersSwift_ObjCObjectFactory& factory =
    JUCEWrappersObjC_ObjectFactory::instance();

// Downcasts to a wrapper kind; the result is nullptr when the object is null or of another kind,
// which the ASSERT_NE checks rely on.
template <typename Wrapper, typename Protocol> Wrapper* as(const std::shared_ptr<Protocol>& object)
{
    return dynamic_cast<Wrapper*>(object.get());
}

TEST(ObjectFactoryTest, IsOneProcessWideInstance)
{
    EXPECT_EQ(&JUCEWrappersObjC_ObjectFactory::instance(), &JUCEWrappersObjC_ObjectFactory::instance());
}

TEST(ObjectFactoryTest, ListenersAreOfTheRightKindWithNoClosuresAndAnEngineSide)
{
    auto parameterListenerObject = factory.makeObjCAudioProcessorParameterListener();
    auto parameterListener = as<AudioProcessorParameterBridgingListenerWrapper>(parameterListenerObject);
    ASSERT_NE(parameterListener, nullptr);
    EXPECT_NE(parameterListener->getInternalPtr(), nullptr);
    // An empty closure converts to false, so each getter here shows no closure was set.
    EXPECT_FALSE(parameterListener->parameterValueChanged());
    EXPECT_FALSE(parameterListener->parameterGestureChanged());

    auto changeListenerObject = factory.makeObjCChangeListener();
    auto changeListener = as<BridgingChangeListenerWrapper>(changeListenerObject);
    ASSERT_NE(changeListener, nullptr);
    EXPECT_NE(changeListener->getInternalPtr(), nullptr);
    EXPECT_FALSE(changeListener->changeListenerCallback());

    auto treeListenerObject = factory.makeObjCValueTreeListener();
    auto treeListener = as<ValueTreeBridgingListenerWrapper>(treeListenerObject);
    ASSERT_NE(treeListener, nullptr);
    EXPECT_NE(treeListener->getInternalPtr(), nullptr);
    EXPECT_FALSE(treeListener->valueTreePropertyChanged());
    EXPECT_FALSE(treeListener->valueTreeRedirected());

    auto destructionListenerObject = factory.makeObjCDestructionListener();
    auto destructionListener = as<BridgingDestructionListenerWrapper>(destructionListenerObject);
    ASSERT_NE(destructionListener, nullptr);
    EXPECT_NE(destructionListener->getInternalPtr(), nullptr);
    EXPECT_FALSE(destructionListener->callback());
}

TEST(ObjectFactoryTest, VarsHoldTheGivenValue)
{
    // One row per factory call: the var made, which kind the JUCE var inside should report, and
    // the result of each conversion.
    struct Case
    {
        const char* name;
        std::shared_ptr<JUCEWrappersSwift::ObjCVar> value;
        bool isInt, isDouble, isString;
        juce::int64 asInt;
        double asDouble;
        juce::String asText;
        bool asBool;
    };
    // The 64-bit int 1 << 40 exceeds the int range, so it is expected as int max in every
    // conversion; booleans are stored as ints, a float as a double, and "12 apples" converts to 12
    // through its leading digits.
    const Case cases[] = {
        {"int", factory.makeObjCVarFromInt(42), true, false, false, 42, 42.0, "42", true},
        {"negative int", factory.makeObjCVarFromInt(-7), true, false, false, -7, -7.0, "-7", true},
        {"int beyond 32 bits", factory.makeObjCVarFromInt(1LL << 40), true, false, false,
         std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
         juce::String(std::numeric_limits<int>::max()), true},
        {"true", factory.makeObjCVarFromBool(true), true, false, false, 1, 1.0, "1", true},
        {"false", factory.makeObjCVarFromBool(false), true, false, false, 0, 0.0, "0", false},
        {"float", factory.makeObjCVarFromFloat(0.5f), false, true, false, 0, 0.5, "0.5", true},
        {"double", factory.makeObjCVarFromDouble(-2.25), false, true, false, -2, -2.25, "-2.25", true},
        {"string", factory.makeObjCVarFromString("12 apples"), false, false, true, 12, 12.0, "12 apples",
         true},
    };

    for (const auto& c : cases)
    {
        auto* wrapper = as<JuceVarWrapper>(c.value);
        ASSERT_NE(wrapper, nullptr) << c.name;
        // The kind is read from the JUCE var inside the wrapper, while the conversions go through
        // the protocol.
        EXPECT_EQ(wrapper->getInternalPtr()->isInt(), c.isInt) << c.name;
        EXPECT_EQ(wrapper->getInternalPtr()->isDouble(), c.isDouble) << c.name;
        EXPECT_EQ(wrapper->getInternalPtr()->isString(), c.isString) << c.name;
        EXPECT_EQ(c.value->toInt(), c.asInt) << c.name;
        EXPECT_DOUBLE_EQ(c.value->toDouble(), c.asDouble) << c.name;
        EXPECT_FLOAT_EQ(c.value->toFloat(), static_cast<float>(c.asDouble)) << c.name;
        EXPECT_EQ(c.value->toString(), c.asText) << c.name;
        EXPECT_EQ(c.value->toBool(), c.asBool) << c.name;
        EXPECT_FALSE(c.value->isVoid()) << c.name;
    }
}

TEST(ObjectFactoryTest, IdentifiersTreesBuffersAndIdsAreOfTheRightKind)
{
    auto identifier = factory.makeObjCIdentifier("CHANNEL");
    ASSERT_NE(as<JuceIdentifierWrapper>(identifier), nullptr);
    EXPECT_EQ(*as<JuceIdentifierWrapper>(identifier)->getInternalPtr(), juce::Identifier("CHANNEL"));
    // An empty name gives a null identifier.
    EXPECT_TRUE(as<JuceIdentifierWrapper>(factory.makeObjCIdentifier(""))->getInternalPtr()->isNull());

    auto tree = factory.makeObjCValueTree(identifier);
    ASSERT_NE(as<JuceValueTreeWrapper>(tree), nullptr);
    EXPECT_TRUE(tree->isValid());
    EXPECT_EQ(tree->getType()->toString(), "CHANNEL");
    EXPECT_EQ(tree->getNumChildren(), 0);

    auto buffer = factory.makeObjCAudioBuffer(2, 512);
    ASSERT_NE(as<JuceAudioSampleBufferWrapper>(buffer), nullptr);
    EXPECT_EQ(buffer->getNumChannels(), 2);
    EXPECT_EQ(buffer->getNumSamples(), 512);

    // Negative sizes give a buffer with no channels or samples, and asking it for a magnitude
    // still returns 0.
    auto empty = factory.makeObjCAudioBuffer(-1, -5);
    EXPECT_EQ(empty->getNumChannels(), 0);
    EXPECT_EQ(empty->getNumSamples(), 0);
    EXPECT_EQ(empty->getMagnitude(0, 0), 0.0f);

    auto id = factory.makeObjCUuid();
    ASSERT_NE(as<JuceUuidWrapper>(id), nullptr);
    EXPECT_FALSE(as<JuceUuidWrapper>(id)->getInternalPtr()->isNull());
    // Two fresh ids differ; an id parsed back from its text equals the original, in either letter
    // case.
    EXPECT_FALSE(id->equals(factory.makeObjCUuid()));
    EXPECT_TRUE(factory.makeObjCUuid(id->toString())->equals(id));
    EXPECT_TRUE(factory.makeObjCUuid(id->toString().toUpperCase())->equals(id));
    // Text that is not an id parses to the null id.
    EXPECT_TRUE(as<JuceUuidWrapper>(factory.makeObjCUuid("{-:-}"))->getInternalPtr()->isNull());
}

TEST(ObjectFactoryTest, FloatParametersComeOnlyFromLiveFloatParameters)
{
    test::BridgeTestProcessor processor;
    auto parameters = JuceAudioProcessorWrapper::create(&processor)->getParameters();

    // Position 0 wraps processor.level; the float wrapper points at that same parameter, so set
    // writes through to it.
    auto level = factory.makeObjCAudioParameterFloat(parameters->at(0));
    ASSERT_NE(as<JuceAudioParameterFloatWrapper>(level), nullptr);
    EXPECT_EQ(as<JuceAudioParameterFloatWrapper>(level)->getInternalFloatPtr(), processor.level);
    level->set(5.0f);
    EXPECT_FLOAT_EQ(processor.level->get(), 5.0f);

    // Positions 2 and 3 are not float parameters, so the factory returns nullptr for them as it
    // does for a null parameter.
    EXPECT_EQ(factory.makeObjCAudioParameterFloat(parameters->at(2)), nullptr); // a choice parameter
    EXPECT_EQ(factory.makeObjCAudioParameterFloat(parameters->at(3)), nullptr); // a boolean parameter
    EXPECT_EQ(factory.makeObjCAudioParameterFloat(nullptr), nullptr);
}

} // namespace
} // namespace kelvane
