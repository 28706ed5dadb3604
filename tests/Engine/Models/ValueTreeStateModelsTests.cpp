/*
 * Checks the value-tree backed models: the visualizer's text conversion, the shared storage and
 * the plug-in state. Each model is built on a juce::ValueTree the caller owns and writes through
 * to it. At construction it fills in only the defaults that are missing. It posts merged,
 * asynchronous change messages, which the tests collect with pumpPending. replaceState copies a
 * stored tree's properties, and for the plug-in state its channel list, into that same live tree,
 * so the tests inspect the original tree object afterwards.
 */
#include "Engine/Models/IDs.h"
#include "Engine/Models/ValueTreePluginState.h"
#include "Engine/Models/ValueTreeSharedStorage.h"
#include "Engine/Models/VisualizerConverter.h"
#include "ModelTestSupport.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using kelvane::Visualizer;
using kelvane::VisualizerConverter;
namespace IDs = kelvane::IDs;
using kelvane::test::CountingChangeListener;
using kelvane::test::pumpPending;

TEST(VisualizerConverterTest, TextsAreExactAndUnknownsFallBack)
{
    EXPECT_EQ(VisualizerConverter::toString(Visualizer::soundField), "soundField");
    EXPECT_EQ(VisualizerConverter::toString(Visualizer::level), "level");
    // An enum value with no matching case converts to empty text rather than failing.
    EXPECT_EQ(VisualizerConverter::toString(static_cast<Visualizer>(2)), "");

    // Reading is exact: a different case, a trailing space, numeric text or empty text is not
    // accepted, and each falls back to soundField.
    const std::pair<const char*, Visualizer> texts[] = {
        {"soundField", Visualizer::soundField}, {"level", Visualizer::level}, {"Level", Visualizer::soundField},
        {"", Visualizer::soundField},           {"1", Visualizer::soundField}, {"level ", Visualizer::soundField},
    };
    for (const auto& [text, expected] : texts)
        EXPECT_EQ(VisualizerConverter::fromString(text), expected) << text;
}

TEST(SharedStorageTest, FreshTreeGetsDefaultsInOrder)
{
    juce::ValueTree tree{IDs::sharedStorage};
    kelvane::ValueTreeSharedStorage storage{tree};

    // The constructor writes only two defaults, currentVisualizer before pluginVersion. It leaves
    // concreteType unset even though the storage reports it as empty.
    ASSERT_EQ(tree.getNumProperties(), 2);
    EXPECT_EQ(tree.getPropertyName(0), IDs::currentVisualizer);
    EXPECT_EQ(tree.getPropertyName(1), IDs::pluginVersion);
    EXPECT_EQ(tree[IDs::currentVisualizer].toString(), "soundField");
    EXPECT_EQ(tree[IDs::pluginVersion].toString(), "");
    EXPECT_EQ(storage.currentVisualizer(), Visualizer::soundField);
    EXPECT_EQ(storage.concreteType(), "");
    EXPECT_FALSE(tree.hasProperty(IDs::concreteType));
}

TEST(SharedStorageTest, PresentValuesAreReadAndNeverRewritten)
{
    juce::ValueTree tree{IDs::sharedStorage};
    // A value already present is kept as stored, even this mis-cased name that the converter
    // cannot read; only the value read back falls back to soundField.
    tree.setProperty(IDs::currentVisualizer, "Level", nullptr);
    tree.setProperty(IDs::pluginVersion, "0.9", nullptr);
    kelvane::ValueTreeSharedStorage storage{tree};

    EXPECT_EQ(storage.currentVisualizer(), Visualizer::soundField);
    EXPECT_EQ(tree[IDs::currentVisualizer].toString(), "Level");
    EXPECT_EQ(storage.pluginVersion(), "0.9");

    // A setter writes the enum's exact text, replacing whatever spelling was stored before.
    storage.setCurrentVisualizer(Visualizer::level);
    EXPECT_EQ(tree[IDs::currentVisualizer].toString(), "level");
    EXPECT_EQ(storage.currentVisualizer(), Visualizer::level);
}

TEST(SharedStorageTest, ChangeMessagesMergeAndSameValuesPostNothing)
{
    juce::ValueTree tree{IDs::sharedStorage};
    kelvane::ValueTreeSharedStorage storage{tree};
    CountingChangeListener listener;
    storage.addChangeListener(&listener);

    pumpPending();
    EXPECT_EQ(listener.calls, 0) << "construction posts nothing of its own";

    // Setting values equal to the current ones changes no property, so no message is posted.
    storage.setCurrentVisualizer(Visualizer::soundField);
    storage.setPluginVersion("");
    pumpPending();
    EXPECT_EQ(listener.calls, 0);

    // Three changes before one pump merge into one message. The visualizer ends where it began,
    // but the version did change, so exactly one is posted.
    storage.setCurrentVisualizer(Visualizer::level);
    storage.setPluginVersion("1.14.5");
    storage.setCurrentVisualizer(Visualizer::soundField);
    EXPECT_EQ(listener.calls, 0) << "delivery is asynchronous";
    pumpPending();
    EXPECT_EQ(listener.calls, 1);

    // A change made on another thread is delivered on the message thread.
    std::thread([&storage] { storage.setPluginVersion("2"); }).join();
    // The thread is joined before pumping, so the message it queued is already pending and one
    // pump delivers it on this thread.
    pumpPending();
    EXPECT_EQ(listener.calls, 2);
    storage.removeChangeListener(&listener);
}

TEST(SharedStorageTest, ReplaceStateTakesPropertiesThenWritesDefaults)
{
    juce::ValueTree tree{IDs::sharedStorage};
    kelvane::ValueTreeSharedStorage storage{tree};
    // Set first so the test can show that a property the stored tree lacks is reset to its default
    // rather than kept.
    storage.setPluginVersion("1.0");
    // A property the model does not know is removed by replaceState, because the stored tree's
    // property set replaces the live one.
    tree.setProperty("extra", 1, nullptr);

    juce::ValueTree stored{IDs::sharedStorage};
    stored.setProperty(IDs::currentVisualizer, "level", nullptr);
    storage.replaceState(stored);
    EXPECT_EQ(storage.currentVisualizer(), Visualizer::level);
    EXPECT_EQ(tree[IDs::pluginVersion].toString(), "") << "missing version gets the default";
    EXPECT_FALSE(tree.hasProperty("extra"));

    juce::ValueTree other{IDs::pluginState};
    other.setProperty(IDs::currentVisualizer, "level", nullptr);
    // A tree of another type is not read at all: the live tree is cleared back to its two
    // defaults, so its level is not taken.
    storage.replaceState(other);
    EXPECT_EQ(storage.currentVisualizer(), Visualizer::soundField);
    EXPECT_EQ(tree.getNumProperties(), 2);
}

TEST(SharedStorageTest, ReplaceStateWithItsOwnTreeDoesNothing)
{
    juce::ValueTree tree{IDs::sharedStorage};
    kelvane::ValueTreeSharedStorage storage{tree};
    // Removed so the test can see whether replaceState writes the default back.
    tree.removeProperty(IDs::pluginVersion, nullptr);
    CountingChangeListener listener;
    storage.addChangeListener(&listener);

    // Replacing with the very tree the model wraps is skipped entirely: no message is posted and
    // no defaults are written.
    storage.replaceState(tree);
    pumpPending();
    EXPECT_EQ(listener.calls, 0);
    EXPECT_FALSE(tree.hasProperty(IDs::pluginVersion)) << "not even defaults";
    storage.removeChangeListener(&listener);
}

TEST(PluginStateTest, FreshTreeGetsLinkBandsAndAnEmptyChannelList)
{
    juce::ValueTree tree{IDs::pluginState};
    kelvane::ValueTreePluginState pluginState{tree};

    // A fresh plug-in state stores linkBands as a bool false and adds one empty channelList child,
    // which channelList() wraps.
    EXPECT_EQ(tree[IDs::linkBands], juce::var(false));
    EXPECT_FALSE(pluginState.linkBands());
    ASSERT_EQ(tree.getNumChildren(), 1);
    EXPECT_TRUE(tree.getChild(0).hasType(IDs::channelList));
    EXPECT_EQ(tree.getChild(0).getNumChildren(), 0);
    ASSERT_NE(pluginState.channelList(), nullptr);
    EXPECT_EQ(pluginState.channelList()->size(), 0);
}

TEST(PluginStateTest, ChannelChangesAlsoPostFromThePluginState)
{
    juce::ValueTree tree{IDs::pluginState};
    kelvane::ValueTreePluginState pluginState{tree};
    CountingChangeListener listener;
    pluginState.addChangeListener(&listener);

    // Replacing the channels notifies the plug-in state's own listeners, not only the list's.
    pluginState.channelList()->replaceChannels({false, false});
    pumpPending();
    EXPECT_EQ(listener.calls, 1);

    // A channel's change and a property change made before one pump merge into the second message.
    pluginState.channelList()->operator[](0)->setIsLFE(true);
    pluginState.setLinkBands(true);
    pumpPending();
    EXPECT_EQ(listener.calls, 2);
    pluginState.removeChangeListener(&listener);
}

TEST(PluginStateTest, ReplaceStateTakesPropertiesAndChannelsButNotParameters)
{
    juce::ValueTree tree{IDs::pluginState};
    kelvane::ValueTreePluginState pluginState{tree};
    pluginState.channelList()->replaceChannels({false, false, false});
    // This parameters child in the live tree must come through replaceState untouched.
    tree.appendChild(juce::ValueTree{IDs::parameters}, nullptr);

    juce::ValueTree stored{IDs::pluginState};
    stored.setProperty(IDs::linkBands, true, nullptr);
    juce::ValueTree storedList{IDs::channelList};
    juce::ValueTree entry{IDs::channel};
    entry.setProperty(IDs::id, "0123456789abcdef0123456789abcdef", nullptr);
    entry.setProperty(IDs::concreteType, "Channel", nullptr);
    entry.setProperty(IDs::isLFE, true, nullptr);
    storedList.appendChild(entry, nullptr);
    stored.appendChild(storedList, nullptr);
    juce::ValueTree storedParameters{IDs::parameters};
    storedParameters.setProperty("x", 1, nullptr);
    stored.appendChild(storedParameters, nullptr);

    // The stored channel keeps its id and isLFE. The stored parameters child's property x is not
    // copied, so the live parameters child still has no properties.
    pluginState.replaceState(stored);
    EXPECT_TRUE(pluginState.linkBands());
    ASSERT_EQ(pluginState.channelList()->size(), 1);
    EXPECT_TRUE(pluginState.channelList()->operator[](0)->isLFE());
    EXPECT_EQ(pluginState.channelList()->operator[](0)->id().toString(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(tree.getChildWithName(IDs::parameters).getNumProperties(), 0);

    // Another type clears the properties, writes defaults, empties the list.
    pluginState.replaceState(juce::ValueTree{IDs::sharedStorage});
    EXPECT_FALSE(pluginState.linkBands());
    // linkBands is written back as its default, so the property exists while reading false.
    EXPECT_TRUE(tree.hasProperty(IDs::linkBands));
    EXPECT_EQ(pluginState.channelList()->size(), 0);
}

TEST(ModelTextTest, ToStringIsTheTreeAsXmlWithCrLfLines)
{
    juce::ValueTree tree{IDs::sharedStorage};
    kelvane::ValueTreeSharedStorage storage{tree};
    const auto text = storage.toString();
    // The text opens with the XML declaration and uses CRLF line ends, and parsing it back gives a
    // tree equivalent to the live one.
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE(text.contains("currentVisualizer=\"soundField\"")) << text;
    EXPECT_TRUE(juce::ValueTree::fromXml(text).isEquivalentTo(tree));
}

} // namespace
