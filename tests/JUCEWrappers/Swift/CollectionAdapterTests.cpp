/*
 * Checks the Swift-side adapters that present bridge arrays of strings, parameters and parameter
 * groups as collections, plus the uuid wrapper. The adapters ask the bridge for its size at every
 * step, yield elements in the bridge's order, treat a missing array as empty and stop the process
 * on any position outside the array. The death tests clear the factory slot inside the child
 * process gtest runs, so clearing it does not affect the other tests.
 */
#include "FrameworkFactoryFixture.h"

#include "../BridgeTestProcessor.h"
#include "JUCEWrappers/JuceAudioProcessorWrapper.h"
#include "JUCEWrappers/JuceStringArrayWrapper.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterGroup.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterArrayWrapper.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterGroupArrayWrapper.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterGroupWrapper.h"
#include "JUCEWrappers/Swift/ObjCStringArrayWrapper.h"
#include "JUCEWrappers/Swift/ObjCUuidWrapper.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvane
{
namespace
{

using namespace JUCEWrappersSwift;

// A string array whose size the test changes between steps.
struct GrowingStrings : ObjCStringArray
{
    // Each element is its own position as text, so the values seen show which positions were
    // visited.
    juce::String at(juce::int64 index) override { return juce::String(index); }
    juce::int64 size() override { return currentSize; }
    juce::int64 currentSize = 2;
};

TEST(CollectionAdapterTest, PositionsFollowTheBridgesSizeAskedAtEveryStep)
{
    auto strings = std::make_shared<GrowingStrings>();
    ObjCStringArrayWrapper wrapper(strings);

    std::vector<juce::String> seen;
    // endIndex is evaluated again on every step, so growing the size from 2 to 3 after the first
    // element makes the loop visit three positions.
    for (auto position = wrapper.startIndex(); position != wrapper.endIndex();
         position = wrapper.indexAfter(position))
    {
        seen.push_back(wrapper.element(position));
        if (seen.size() == 1)
            strings->currentSize = 3;
    }
    EXPECT_EQ(seen, (std::vector<juce::String>{"0", "1", "2"}));
    EXPECT_EQ(wrapper.count(), 3);
}

TEST(CollectionAdapterTest, ElementsAreTheBridgesElementsInOrder)
{
    ObjCStringArrayWrapper strings(kelvane::JuceStringArrayWrapper::create(juce::StringArray{"Near", "Far"}));
    EXPECT_EQ(strings.toVector(), (std::vector<juce::String>{"Near", "Far"}));
    EXPECT_EQ(strings[1], "Far");

    test::BridgeTestProcessor processor;
    auto bridge = JuceAudioProcessorWrapper::create(&processor);
    ObjCAudioProcessorParameterArrayWrapper parameters(bridge->getParameters());
    ASSERT_EQ(parameters.count(), 4);
    // The name is asked for with at most 10 characters, and "Mode" fits.
    EXPECT_EQ(parameters[2]->getName(10), "Mode");
    // Asked with true, the parameter tree yields two groups, the second with ID "detail".
    ObjCAudioProcessorParameterGroupArrayWrapper groups(bridge->getParameterTree()->getSubgroups(true));
    ASSERT_EQ(groups.count(), 2);
    EXPECT_EQ(groups[1]->getID(), "detail");

    // Walking backwards from the end.
    EXPECT_EQ((*--parameters.end())->getParameterIndex(), 3);
}

TEST(CollectionAdapterTest, MissingArraysAreEmpty)
{
    // A null array gives an adapter with no elements rather than stopping.
    EXPECT_TRUE(ObjCStringArrayWrapper(nullptr).isEmpty());
    EXPECT_TRUE(ObjCAudioProcessorParameterArrayWrapper(nullptr).isEmpty());
    EXPECT_TRUE(ObjCAudioProcessorParameterGroupArrayWrapper(nullptr).isEmpty());
}

TEST(CollectionAdapterDeathTest, PositionsOutsideTheArrayStopTheProcess)
{
    test::BridgeTestProcessor processor;
    auto bridge = JuceAudioProcessorWrapper::create(&processor);
    ObjCAudioProcessorParameterArrayWrapper parameters(bridge->getParameters());
    ObjCAudioProcessorParameterGroupArrayWrapper groups(bridge->getParameterTree()->getSubgroups(false));
    ObjCStringArrayWrapper strings(kelvane::JuceStringArrayWrapper::create(juce::StringArray{"a"}));

    // Both -1 and 4 lie outside the four positions 0 to 3.
    for (QuarnBasics::Int position : {QuarnBasics::Int(-1), QuarnBasics::Int(4)})
        EXPECT_DEATH((void)parameters.element(position), "parameter position out of range") << position;
    // Asked with false, the tree yields no group at position 1.
    EXPECT_DEATH((void)groups.element(1), "group position out of range");
    EXPECT_DEATH((void)strings.element(1), "string position out of range");
}

TEST(UuidWrapperTest, EqualityAndTextComeFromTheBridgeId)
{
    const auto& factory = JUCEWrappersObjC_ObjectFactory::instance();
    const auto id = factory.makeObjCUuid();
    const ObjCUuidWrapper first(id);
    const ObjCUuidWrapper sameValue(factory.makeObjCUuid(id->toString()));
    const ObjCUuidWrapper other(factory.makeObjCUuid());
    const ObjCUuidWrapper absent(nullptr);

    EXPECT_EQ(first.toString(), id->toString());
    // The text of an id is 32 characters long.
    EXPECT_EQ(first.toString().length(), 32);
    EXPECT_TRUE(first == sameValue);
    EXPECT_FALSE(first == other);
    // A wrapper around nullptr equals only another wrapper around nullptr, and its text is empty.
    EXPECT_FALSE(first == absent);
    EXPECT_FALSE(absent == first);
    EXPECT_TRUE(absent == ObjCUuidWrapper(nullptr));
    EXPECT_EQ(absent.toString(), "");
}

TEST(FrameworkFactorySlotDeathTest, ReadingTheEmptySlotStopsTheProcess)
{
    EXPECT_DEATH(
        {
            Factory::reset();
            (void)Factory::shared();
        },
        "object factory is used before");
}

// Building a group wrapper reads the factory slot for its default listener factories, so an empty
// slot stops the process there.
TEST(FrameworkFactorySlotDeathTest, DefaultListenerFactoriesNeedTheSlot)
{
    test::BridgeTestProcessor processor;
    auto tree = JuceAudioProcessorWrapper::create(&processor)->getParameterTree();
    EXPECT_DEATH(
        {
            Factory::reset();
            ObjCAudioProcessorParameterGroupWrapper group(tree);
        },
        "object factory is used before");
}

} // namespace
} // namespace kelvane
