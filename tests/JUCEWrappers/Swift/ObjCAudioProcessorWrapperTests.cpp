/*
 * Tests the processor wrapper and the parameter group wrapper over the bridge test processor,
 * covering the parameter list, the parameter tree and which listener factory each wrapper uses.
 * Each read of a list or tree builds new wrappers over the same bridge parameters, each with a new
 * listener. The counting factory shows which reads used the supplied factory and which used the
 * default. The fixture destructor drains pending messages so notices queued by a test arrive while
 * its processor still exists.
 */
#include "FrameworkFactoryFixture.h"

#include "../BridgeTestProcessor.h"
#include "JUCEWrappers/JuceAudioProcessorWrapper.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterGroupWrapper.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorWrapper.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvane
{
namespace
{

using JUCEWrappersSwift::ObjCAudioProcessorParameterGroupWrapper;
using JUCEWrappersSwift::ObjCAudioProcessorParameterWrapper;

// Collects names in list order, so one comparison checks both membership and order.
std::vector<juce::String>
namesOf(const std::vector<std::shared_ptr<ObjCAudioProcessorParameterWrapper>>& list)
{
    std::vector<juce::String> names;
    for (const auto& parameter : list)
        names.push_back(parameter->name());
    return names;
}

struct ProcessorWrapperTest : test::FrameworkFactoryInstalled, ::testing::Test
{
    test::BridgeTestProcessor processor;
    // Declared after the processor, so this bridge wrapper is destroyed before the processor it
    // points to.
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessor> bridgeProcessor =
        JuceAudioProcessorWrapper::create(&processor);

    // Counts the listeners it makes, so tests see which factory a list used.
    int listenersMade = 0;
    // Counts, then defers to the default factory, so listeners behave as usual while tests see
    // which lists used this factory.
    ObjCAudioProcessorParameterGroupWrapper::ListenerFactory countingFactory = [this]
    {
        ++listenersMade;
        return JUCEWrappersObjC_ObjectFactory::instance().makeObjCAudioProcessorParameterListener();
    };

    ~ProcessorWrapperTest() override { test::pumpPending(); }
};

TEST_F(ProcessorWrapperTest, ProcessorParametersComeInIndexOrderWithListenersFromItsFactory)
{
    JUCEWrappersSwift::ObjCAudioProcessorWrapper<> wrapper(bridgeProcessor, countingFactory);

    const auto parameters = wrapper.processorParameters();
    EXPECT_EQ(namesOf(parameters), (std::vector<juce::String>{"Level", "Mix Amount", "Mode", "Enabled"}));
    for (std::size_t i = 0; i < parameters.size(); ++i)
        EXPECT_EQ(parameters[i]->parameterIndex(), static_cast<QuarnBasics::Int>(i));
    // One listener per parameter, all from the counting factory.
    EXPECT_EQ(listenersMade, 4);

    // Every read builds new wrappers over the same parameters.
    const auto again = wrapper.internalParameters();
    // The internal list also uses the counting factory, adding four more listeners for eight in
    // all, and its wrappers and listeners are new objects.
    EXPECT_EQ(listenersMade, 8);
    EXPECT_NE(again[1], parameters[1]);
    EXPECT_NE(again[1]->paramListener(), parameters[1]->paramListener());
    EXPECT_EQ(again[1]->parameterIndex(), 1);
}

TEST_F(ProcessorWrapperTest, ParameterTreeIsWrappedWithTheDefaultListenerFactory)
{
    JUCEWrappersSwift::ObjCAudioProcessorWrapper<> wrapper(bridgeProcessor, countingFactory);

    EXPECT_EQ(wrapper.internalParameterTree()->getID(), processor.getParameterTree().getID());
    const auto root = wrapper.processorParameterTree();
    EXPECT_EQ(namesOf(root->parameters()), std::vector<juce::String>{"Level"});
    // The tree's Level wrapper was made without touching the counting factory, so the tree uses
    // the default factory.
    EXPECT_EQ(listenersMade, 0);
    // Each call builds a new root wrapper.
    EXPECT_NE(wrapper.processorParameterTree(), root);
}

TEST_F(ProcessorWrapperTest, GroupsListOnlyTheirDirectMembersInOrder)
{
    // The tree has root {Level, mixing}, mixing {Mix Amount, Mode, detail} and detail {Enabled};
    // each group lists only its direct members.
    ObjCAudioProcessorParameterGroupWrapper root(bridgeProcessor->getParameterTree());

    const auto rootGroups = root.subGroups();
    ASSERT_EQ(rootGroups.size(), 1u);
    const auto& mixing = rootGroups.front();
    EXPECT_EQ(mixing->group()->getID(), "mixing");
    EXPECT_EQ(namesOf(mixing->parameters()), (std::vector<juce::String>{"Mix Amount", "Mode"}));

    const auto mixingGroups = mixing->objcSubGroupWrappers();
    ASSERT_EQ(mixingGroups.size(), 1u);
    const auto& detail = mixingGroups.front();
    EXPECT_EQ(namesOf(detail->objcParameterWrappers()), std::vector<juce::String>{"Enabled"});
    EXPECT_TRUE(detail->subGroups().empty());
}

TEST_F(ProcessorWrapperTest, AGroupsParametersUseItsOwnFactoryAndItsSubgroupsTheDefault)
{
    ObjCAudioProcessorParameterGroupWrapper root(bridgeProcessor->getParameterTree(), countingFactory);

    EXPECT_EQ(root.parameters().size(), 1u);
    // Only the root's own parameter used the supplied factory.
    EXPECT_EQ(listenersMade, 1);

    const auto mixing = root.subGroups().front();
    EXPECT_EQ(mixing->parameters().size(), 2u);
    // The subgroup was made with the default factory, so its two parameters leave the count at 1.
    EXPECT_EQ(listenersMade, 1);
}

TEST_F(ProcessorWrapperTest, WrappersOfAParameterFromTreeAndListAnnounceTheSameChange)
{
    JUCEWrappersSwift::ObjCAudioProcessorWrapper<> wrapper(bridgeProcessor);
    const auto fromList = wrapper.processorParameters().at(3);
    const auto fromTree =
        wrapper.processorParameterTree()->subGroups().front()->subGroups().front()->parameters().front();
    // Reached through root, mixing and detail, this is Enabled, the same parameter as list
    // position 3.
    ASSERT_EQ(fromTree->parameterIndex(), 3);

    int announcements = 0;
    auto first = fromList->objectWillChange.sink([&] { ++announcements; });
    auto second = fromTree->objectWillChange.sink([&] { ++announcements; });
    processor.enabled->setValueNotifyingHost(0.0f);
    // Two wrappers with separate listeners each announce the single change, so the total must
    // reach 2.
    ASSERT_TRUE(test::pumpUntil([&] { return announcements == 2; }));
    EXPECT_FALSE(fromTree->normalizedValue() > 0.5f);
}

TEST_F(ProcessorWrapperTest, AProcessorWithoutParametersHasEmptyLists)
{
    // A processor with no parameters yields an empty list and an empty root group.
    ProcessorBase empty;
    JUCEWrappersSwift::ObjCAudioProcessorWrapper<> wrapper(JuceAudioProcessorWrapper::create(&empty));

    EXPECT_TRUE(wrapper.processorParameters().empty());
    const auto root = wrapper.processorParameterTree();
    EXPECT_TRUE(root->parameters().empty());
    EXPECT_TRUE(root->subGroups().empty());
}

} // namespace
} // namespace kelvane
