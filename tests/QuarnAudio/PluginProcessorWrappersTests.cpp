/*
 * Tests the edition processor wrappers and the editor wrapper over `TestPluginProcessor` and
 * `TestPluginEditor`. Each edition wrapper accepts only a processor of its own edition. The
 * multiband parameter tree has a fixed layout of groups and parameters. Getters build fresh bridge
 * objects around the processor's own taps, storage, state and chain. `ReachedObjects` gathers one
 * of every object reachable from a processor wrapper, so tests can check that releasing them
 * removes every registration, and that after the processor is destroyed each one answers defaults.
 * The editor tests follow destruction-listener registrations through the wrapper in both orders of
 * release.
 */
#include "TestPluginProcessor.h"

#include "JUCEWrappers/BridgingChangeListenerWrapper.h"
#include "JUCEWrappers/BridgingDestructionListenerWrapper.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameter.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterArray.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterGroup.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterGroupArray.h"
#include "JUCEWrappers/Protocols/ObjCStringArray.h"
#include "JUCEWrappers/Protocols/ObjCUuid.h"
#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCAudioTap.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCChannel.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCChannelList.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginState.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCSharedStorage.h"
#include "QuarnAudio/AudioTapWrapper.h"
#include "QuarnAudio/IPluginStateWrapper.h"
#include "QuarnAudio/ISharedStorageWrapper.h"
#include "QuarnAudio/LiteEditionPluginProcessorWrapper.h"
#include "QuarnAudio/MainProcessorWrapper.h"
#include "QuarnAudio/MultibandEditionPluginProcessorWrapper.h"
#include "QuarnAudio/PluginEditorWrapper.h"
#include "QuarnAudio/StandardEditionPluginProcessorWrapper.h"

#include <gtest/gtest.h>

#include <functional>

namespace kelvane
{
namespace
{

using test::destructionListenerCounts;
using test::TestPluginEditor;
using test::TestPluginProcessor;

// Casts the held pointer to a concrete class, giving null when the object is of another kind.
template <typename Wrapper, typename Protocol> Wrapper* as(const std::shared_ptr<Protocol>& object)
{
    return dynamic_cast<Wrapper*>(object.get());
}

// Maps an edition to its wrapper's `create`. The final `return nullptr` is reached only for a
// value outside the three listed editions.
std::shared_ptr<UI_Shared::ObjCPluginProcessor> makeWrapper(Edition edition, IPluginProcessor* processor)
{
    switch (edition)
    {
    case Edition::lite:
        return LiteEditionPluginProcessorWrapper::create(processor);
    case Edition::standard:
        return StandardEditionPluginProcessorWrapper::create(processor);
    case Edition::multiband:
        return MultibandEditionPluginProcessorWrapper::create(processor);
    }
    return nullptr;
}

TEST(EditionPluginProcessorWrapperTest, EachEditionWrapsOnlyItsOwnProcessorsAndAnswersItsNumber)
{
    const Edition editions[] = {Edition::lite, Edition::standard, Edition::multiband};

    for (const auto wrapperEdition : editions)
    {
        // A null processor gives no wrapper, whatever the edition.
        EXPECT_EQ(makeWrapper(wrapperEdition, nullptr), nullptr);

        for (const auto processorEdition : editions)
        {
            // The version text is distinct so the wrapper's answer can be traced to this
            // processor.
            TestPluginProcessor processor(processorEdition, "2.7.1-test");
            auto wrapper = makeWrapper(wrapperEdition, &processor);
            const auto label = std::to_string(static_cast<int>(wrapperEdition)) + " over " +
                               std::to_string(static_cast<int>(processorEdition));
            // A wrapper over a processor of another edition is refused. For example, the lite
            // wrapper over the standard processor gives null.
            if (wrapperEdition != processorEdition)
            {
                EXPECT_EQ(wrapper, nullptr) << label;
                continue;
            }

            ASSERT_NE(wrapper, nullptr) << label;
            // The edition number equals the enum's integer value.
            EXPECT_EQ(wrapper->getEdition(), static_cast<juce::int64>(wrapperEdition)) << label;
            EXPECT_EQ(wrapper->getVersion(), "2.7.1-test") << label; // the processor's, not a copy
            // Exactly one of the three edition protocols holds for each wrapper, the one matching
            // its edition.
            EXPECT_EQ(as<UI_Shared::ObjCLiteEditionPluginProcessor>(wrapper) != nullptr,
                      wrapperEdition == Edition::lite)
                << label;
            EXPECT_EQ(as<UI_Shared::ObjCStandardEditionPluginProcessor>(wrapper) != nullptr,
                      wrapperEdition == Edition::standard)
                << label;
            EXPECT_EQ(as<UI_Shared::ObjCMultibandEditionPluginProcessor>(wrapper) != nullptr,
                      wrapperEdition == Edition::multiband)
                << label;
        }
    }
}

TEST(EditionPluginProcessorWrapperTest, MultibandTreeHasItsGroupsAndParametersAtTheirPositions)
{
    // The multiband wrapper accepts the default-constructed processor, so that processor's edition
    // is multiband.
    TestPluginProcessor processor;
    auto wrapper = MultibandEditionPluginProcessorWrapper::create(&processor);
    ASSERT_NE(wrapper, nullptr);

    auto root = wrapper->getParameterTree();
    ASSERT_NE(root, nullptr);
    auto groups = root->getSubgroups(false);
    ASSERT_EQ(groups->size(), 4);

    const juce::String groupNames[] = {"global", "lowBand", "midBand", "highBand"};
    const juce::StringArray globalNames{"inputGain", "outputGain", "lowMidFreq", "midHighFreq"};
    const juce::StringArray bandNames{"bypass",        "mute",      "gain",  "ambienceGain",
                                      "ambienceDelay", "delayTime", "output"};
    // Group 0 is global with four parameters; groups 1 to 3 are the bands, with seven each, in the
    // same order.
    for (int g = 0; g < 4; ++g)
    {
        auto group = groups->at(g);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->getName(), groupNames[g]);

        const auto& names = g == 0 ? globalNames : bandNames;
        auto parameters = group->getParameters(false);
        ASSERT_EQ(parameters->size(), names.size()) << groupNames[g];
        for (int p = 0; p < names.size(); ++p)
            EXPECT_EQ(parameters->at(p)->getName(100), names[p]) << groupNames[g] << " " << p;
    }

    // Group 1 is `lowBand`, and index 6 in its list is `output`.
    auto output = groups->at(1)->getParameters(false)->at(6);
    EXPECT_TRUE(output->getAllValueStrings() != nullptr);
    // The text for the normalised value 0.5 is checked against the label the test expects.
    EXPECT_EQ(output->getText(0.5f, 100), "Direct Solo");

    EXPECT_EQ(wrapper->getParameters()->size(), processor.getParameters().size());
    // The flat list holds every parameter of the tree: 4 global + 3 bands × 7 = 25.
    EXPECT_EQ(wrapper->getParameters()->size(), 4 + 3 * 7);
}

TEST(EditionPluginProcessorWrapperTest, GettersMakeNewBridgeObjectsAroundTheProcessorsOwnObjects)
{
    TestPluginProcessor processor;
    // Sets rate and block size so the wrapper's getters have known values to report.
    processor.setRateAndBufferSizeDetails(44100.0, 256);
    auto wrapper = MultibandEditionPluginProcessorWrapper::create(&processor);

    auto first = wrapper->getInputTap();
    auto second = wrapper->getInputTap();
    // Each call gives a new bridge object, but both wrap the processor's own input tap.
    EXPECT_NE(first, second);
    ASSERT_NE(as<AudioTapWrapper>(first), nullptr);
    EXPECT_EQ(as<AudioTapWrapper>(first)->getInternalPtr(), &processor.getInputTap());
    EXPECT_EQ(as<AudioTapWrapper>(second)->getInternalPtr(), &processor.getInputTap());
    // Both objects wrap one tap, so their IDs are equal, while the output tap's ID differs.
    EXPECT_TRUE(first->getID()->equals(second->getID()));
    EXPECT_EQ(as<AudioTapWrapper>(wrapper->getOutputTap())->getInternalPtr(), &processor.getOutputTap());
    EXPECT_FALSE(first->getID()->equals(wrapper->getOutputTap()->getID()));

    EXPECT_EQ(as<ISharedStorageWrapper>(wrapper->getSharedStorage())->getInternalPtr(),
              &processor.getSharedStorage());
    EXPECT_EQ(as<IPluginStateWrapper>(wrapper->getPluginState())->getInternalPtr(),
              &processor.getPluginState());
    // Each call gives a new plugin-state bridge object.
    EXPECT_NE(wrapper->getPluginState(), wrapper->getPluginState());

    EXPECT_DOUBLE_EQ(wrapper->getSampleRate(), 44100.0);
    EXPECT_EQ(wrapper->getBlockSize(), 256);
}

TEST(EditionPluginProcessorWrapperTest, MainProcessorIsTheChainInUseWhenAsked)
{
    TestPluginProcessor processor;
    auto wrapper = MultibandEditionPluginProcessorWrapper::create(&processor);

    // Before any chain exists, a main-processor wrapper is still returned, but it wraps null.
    auto beforeFirstChain = wrapper->getMainProcessor();
    ASSERT_NE(as<MainProcessorWrapper>(beforeFirstChain), nullptr);
    EXPECT_EQ(as<MainProcessorWrapper>(beforeFirstChain)->getInternalPtr(), nullptr);

    processor.renewChain();
    auto firstObject = wrapper->getMainProcessor();
    auto* first = as<MainProcessorWrapper>(firstObject);
    EXPECT_EQ(first->getInternalPtr(), processor.getMainProcessor());
    EXPECT_NE(first->getInternalPtr(), nullptr);

    // A renewal destroys the chain the first object points at.
    processor.renewChain();
    // The earlier wrapper drops its pointer when its chain is destroyed, rather than keeping a
    // dangling one.
    EXPECT_EQ(first->getInternalPtr(), nullptr);
    EXPECT_EQ(as<MainProcessorWrapper>(wrapper->getMainProcessor())->getInternalPtr(),
              processor.getMainProcessor());
}

// Reaches everything the interface can reach from the processor wrapper.
struct ReachedObjects
{
    // Members initialise in declaration order, so `pluginState` is ready before `channelList`, and
    // `channelList` before `channel`. `channel` and `parameter` take entry 0, so callers add a
    // channel first or `channel` holds null.
    explicit ReachedObjects(UI_Shared::ObjCPluginProcessor& wrapper)
        : parameters(wrapper.getParameters()), tree(wrapper.getParameterTree()),
          sharedStorage(wrapper.getSharedStorage()), pluginState(wrapper.getPluginState()),
          channelList(pluginState->channelList()), channel(channelList->at(0)),
          mainProcessor(wrapper.getMainProcessor()), inputTap(wrapper.getInputTap()),
          outputTap(wrapper.getOutputTap()), parameter(parameters->at(0))
    {
    }

    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterArray> parameters;
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroup> tree;
    std::shared_ptr<UI_Shared::ObjCSharedStorage> sharedStorage;
    std::shared_ptr<UI_Shared::ObjCPluginState> pluginState;
    std::shared_ptr<UI_Shared::ObjCChannelList> channelList;
    std::shared_ptr<UI_Shared::ObjCChannel> channel;
    std::shared_ptr<UI_Shared::ObjCMainProcessor> mainProcessor;
    std::shared_ptr<QuarnAudioSwift::ObjCAudioTap> inputTap;
    std::shared_ptr<QuarnAudioSwift::ObjCAudioTap> outputTap;
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameter> parameter;
};

TEST(EditionPluginProcessorWrapperTest, WrappersReleasedBeforeTheProcessorLeaveNoRegistrationBehind)
{
    TestPluginProcessor processor;
    processor.getPluginState().channelList()->addChannel(false);
    processor.getPluginState().channelList()->addChannel(true);
    processor.renewChain();
    // Snapshot of the processor's destruction-listener registrations before any wrapper exists.
    const auto before = destructionListenerCounts(processor);

    {
        auto wrapper = MultibandEditionPluginProcessorWrapper::create(&processor);
        ReachedObjects reached(*wrapper);
        // Reaching the objects registers destruction listeners on the processor's objects.
        EXPECT_NE(destructionListenerCounts(processor), before);
    }

    // Releasing the wrapper and every object it reached restores the counts to the snapshot.
    EXPECT_EQ(destructionListenerCounts(processor), before);
}

TEST(EditionPluginProcessorWrapperTest, ProcessorDestroyedFirstLeavesEveryReachedObjectHarmless)
{
    // The processor is held in a `unique_ptr` so it can be destroyed while the wrapper and reached
    // objects live on.
    auto processor = std::make_unique<TestPluginProcessor>();
    processor->getPluginState().channelList()->addChannel(false);
    processor->renewChain();
    processor->setRateAndBufferSizeDetails(48000.0, 128);
    auto wrapper = MultibandEditionPluginProcessorWrapper::create(processor.get());
    ReachedObjects reached(*wrapper);
    auto changeListener = std::static_pointer_cast<JUCEWrappersSwift::ObjCChangeListener>(
        BridgingChangeListenerWrapper::create());
    auto destructionListener = std::static_pointer_cast<JUCEWrappersSwift::ObjCDestructionListener>(
        BridgingDestructionListenerWrapper::create());
    // Registered while the processor lives and removed after it is gone, to check that removal
    // through an orphan is harmless.
    reached.sharedStorage->addChangeListener(changeListener);

    processor.reset();

    EXPECT_EQ(wrapper->getParameters()->size(), 0);
    EXPECT_EQ(wrapper->getParameterTree()->getSubgroups(true)->size(), 0);
    EXPECT_EQ(wrapper->getSampleRate(), 0.0);
    EXPECT_EQ(wrapper->getBlockSize(), 0);
    EXPECT_EQ(wrapper->getSharedStorage(), nullptr);
    EXPECT_EQ(wrapper->getPluginState(), nullptr);
    EXPECT_EQ(wrapper->getMainProcessor(), nullptr);
    EXPECT_EQ(wrapper->getInputTap(), nullptr);
    EXPECT_EQ(wrapper->getOutputTap(), nullptr);
    // The edition number still answers 2 after the processor is gone, while the version becomes
    // empty.
    EXPECT_EQ(wrapper->getEdition(), 2);
    EXPECT_EQ(wrapper->getVersion(), "");

    // A list copied while the processor lived keeps its size but hands out nothing.
    EXPECT_EQ(reached.parameters->at(0), nullptr);
    EXPECT_EQ(reached.tree->getSubgroups(true)->size(), 0);
    // An orphaned parameter reads 0.
    EXPECT_EQ(reached.parameter->getValue(), 0.0f);
    EXPECT_EQ(reached.sharedStorage->toString(), "");
    // Writes and listener calls on orphans must do nothing; the reads after them confirm no value
    // was kept.
    reached.sharedStorage->setPluginVersion("2.0");
    reached.sharedStorage->removeChangeListener(changeListener);
    EXPECT_EQ(reached.pluginState->channelList(), nullptr);
    reached.pluginState->setLinkBands(true);
    EXPECT_FALSE(reached.pluginState->linkBands());
    EXPECT_EQ(reached.channelList->size(), 0);
    EXPECT_EQ(reached.channelList->at(0), nullptr);
    reached.channelList->addChannel(true);
    reached.channelList->addDestructionListener(destructionListener);
    EXPECT_EQ(reached.channel->id(), juce::Uuid::null());
    reached.channel->setIsLFE(true);
    EXPECT_FALSE(reached.channel->isLFE());
    EXPECT_EQ(as<MainProcessorWrapper>(reached.mainProcessor)->getInternalPtr(), nullptr);
    // An orphaned tap reports no readable size and no ID.
    EXPECT_EQ(reached.inputTap->getReadableSize(), std::nullopt);
    EXPECT_EQ(reached.outputTap->getID(), nullptr);
    EXPECT_EQ(reached.inputTap->getParameters()->size(), 0);
    EXPECT_EQ(reached.inputTap->getSampleRate(), 0.0);
}

TEST(PluginEditorWrapperTest, ListenersHearTheEditorGoOnceAndAnOrphanAddsNothing)
{
    auto editor = std::make_unique<TestPluginEditor>();
    // A null editor gives no wrapper.
    EXPECT_EQ(PluginEditorWrapper::create(nullptr), nullptr);
    auto wrapper = PluginEditorWrapper::create(editor.get());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->getInternalPtr(), editor.get());

    int calls = 0;
    auto listener = BridgingDestructionListenerWrapper::create();
    listener->setCallback([&calls] { ++calls; });
    wrapper->addDestructionListener(listener);
    // The same listener added twice, plus a null one, still yields a single registration and one
    // callback.
    wrapper->addDestructionListener(listener);
    wrapper->addDestructionListener(nullptr);
    auto& broadcaster = editor->getDestructionBroadcaster();
    EXPECT_TRUE(broadcaster.hasDestructionListener(listener->getInternalPtr()));

    editor.reset();
    // Destroying the editor calls the listener once.
    EXPECT_EQ(calls, 1);

    // Nothing is left to reach.
    auto late = BridgingDestructionListenerWrapper::create();
    // Adding a listener after the editor is gone, then releasing the wrapper, must be harmless.
    wrapper->addDestructionListener(late);
    wrapper.reset();
}

TEST(PluginEditorWrapperTest, WrapperReleasedBeforeTheEditorLeavesOnlyTheInterfacesListeners)
{
    TestPluginEditor editor;
    auto listener = BridgingDestructionListenerWrapper::create();

    auto wrapper = PluginEditorWrapper::create(&editor);
    wrapper->addDestructionListener(listener);
    wrapper.reset();

    // Releasing the wrapper leaves the listener that the interface added through it still
    // registered: exactly one registration.
    EXPECT_EQ(editor.getDestructionBroadcaster().getNumDestructionListeners(), 1);
    EXPECT_TRUE(editor.getDestructionBroadcaster().hasDestructionListener(listener->getInternalPtr()));
    // The listener was declared after the editor, so it is destroyed first. It is removed here so
    // the editor never holds it after it is gone.
    editor.getDestructionBroadcaster().removeDestructionListener(listener->getInternalPtr());
}

} // namespace
} // namespace kelvane
