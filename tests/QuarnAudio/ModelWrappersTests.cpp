/*
 * Tests the bridge wrappers that expose the value-tree models (channel, channel list, plugin state
 * and shared storage) through their protocol interfaces. Each `create` refuses a null model, and
 * each getter hands out a new bridge object over the same model object. Writes go straight through
 * to the model, while change callbacks arrive only when the message loop is pumped, with several
 * changes merged into one. Wrappers whose model has been replaced or destroyed answer with empty
 * or default values and ignore writes and listener calls. `PluginStateFixture` gives most tests a
 * state holding two channels, the first unflagged and the second flagged.
 */
#include "Engine/Models/IDs.h"
#include "Engine/Models/ValueTreePluginState.h"
#include "Engine/Models/ValueTreeSharedStorage.h"
#include "JUCEWrappers/BridgingChangeListenerWrapper.h"
#include "JUCEWrappers/BridgingDestructionListenerWrapper.h"
#include "QuarnAudio/IChannelListWrapper.h"
#include "QuarnAudio/IChannelWrapper.h"
#include "QuarnAudio/IPluginStateWrapper.h"
#include "QuarnAudio/ISharedStorageWrapper.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace kelvane
{
namespace
{

// Casts the held pointer to a concrete bridge class, or gives null when the object is of another
// kind. Tests use it to check which wrapper they got and to reach `getInternalPtr`.
template <typename Wrapper, typename Protocol> Wrapper* as(const std::shared_ptr<Protocol>& object)
{
    return dynamic_cast<Wrapper*>(object.get());
}

// A change listener bridge object that counts its callbacks.
struct CountingListener
{
    CountingListener()
    {
        // The callback ignores its argument and captures `this`, so copies of this struct would
        // still count into the original's `calls`.
        wrapper->setChangeListenerCallback([this](auto) { ++calls; });
    }

    // The default initialiser runs before the constructor body, so the wrapper already exists when
    // its callback is set.
    std::shared_ptr<BridgingChangeListenerWrapper> wrapper = BridgingChangeListenerWrapper::create();
    int calls = 0;
};

struct PluginStateFixture
{
    PluginStateFixture()
    {
        // Adds a channel with the flag off at index 0 and one with the flag on at index 1.
        state.channelList()->addChannel(false);
        state.channelList()->addChannel(true);
        // Delivers the messages posted by the two additions, so a listener added by a test hears
        // only the test's own changes (one call in the growth test, not three).
        test::pumpPending();
    }

    // Members are built in declaration order, and each one is made from the one before it: tree,
    // then state, then wrapper.
    juce::ValueTree tree{IDs::pluginState};
    ValueTreePluginState state{tree};
    std::shared_ptr<IPluginStateWrapper> wrapper = IPluginStateWrapper::create(&state);
};

TEST(ModelWrappersTest, MissingModelsGiveNoBridgeObject)
{
    EXPECT_EQ(IChannelWrapper::create(nullptr), nullptr);
    EXPECT_EQ(IChannelListWrapper::create(nullptr), nullptr);
    EXPECT_EQ(IPluginStateWrapper::create(nullptr), nullptr);
    EXPECT_EQ(ISharedStorageWrapper::create(nullptr), nullptr);
}

TEST(ModelWrappersTest, ChannelWritesAreReadByANewBridgeObjectOfTheSameChannel)
{
    PluginStateFixture fixture;
    auto list = fixture.wrapper->channelList();
    ASSERT_EQ(list->size(), 2);

    auto channel = list->at(0);
    EXPECT_FALSE(channel->isLFE());
    channel->setIsLFE(true);

    auto again = fixture.wrapper->channelList()->at(0);
    // A second `at(0)` gives a different bridge object, yet it reads the write made through the
    // first, because both wrap the same channel.
    EXPECT_NE(again, channel);
    EXPECT_TRUE(again->isLFE());
    EXPECT_TRUE((*fixture.state.channelList())[0]->isLFE());
    EXPECT_EQ(again->id(), (*fixture.state.channelList())[0]->id());
    EXPECT_NE(again->id(), list->at(1)->id());
    EXPECT_EQ(again->toString(), (*fixture.state.channelList())[0]->toString());
}

TEST(ModelWrappersTest, IndexOutsideTheListGivesNoChannel)
{
    PluginStateFixture fixture;
    auto list = fixture.wrapper->channelList();

    // The list has two entries, so 2 is the first index past the end. The last value is the first
    // one above `int`'s range, so the list must reject it rather than reach an entry.
    const juce::int64 outside[] = {-1,
                                   2,
                                   3,
                                   std::numeric_limits<juce::int64>::min(),
                                   std::numeric_limits<juce::int64>::max(),
                                   juce::int64(std::numeric_limits<int>::max()) + 1};
    for (const auto index : outside)
        EXPECT_EQ(list->at(index), nullptr) << index;
    // Index 1 is the control: a valid index still gives a channel.
    EXPECT_NE(list->at(1), nullptr);
}

TEST(ModelWrappersTest, AddingAChannelGrowsTheListAndPostsOneChangeMessage)
{
    PluginStateFixture fixture;
    auto list = fixture.wrapper->channelList();
    CountingListener listener;
    list->addChangeListener(listener.wrapper);

    list->addChannel(true);
    EXPECT_EQ(list->size(), 3);
    EXPECT_TRUE(list->at(2)->isLFE());
    // The model changed at once, but the change message is posted, so nothing is heard until the
    // loop runs.
    EXPECT_EQ(listener.calls, 0);

    test::pumpPending();
    EXPECT_EQ(listener.calls, 1);
    list->removeChangeListener(listener.wrapper);
}

TEST(ModelWrappersTest, SeveralChangesBeforeADeliveryGiveOneCallback)
{
    juce::ValueTree tree{IDs::sharedStorage};
    ValueTreeSharedStorage storage{tree};
    auto wrapper = ISharedStorageWrapper::create(&storage);
    CountingListener listener;
    wrapper->addChangeListener(listener.wrapper);

    // Three writes before one pump are merged into one callback.
    wrapper->setPluginVersion("1.0");
    wrapper->setCurrentVisualizer(1);
    wrapper->setPluginVersion("1.1");
    test::pumpPending();
    EXPECT_EQ(listener.calls, 1);

    wrapper->removeChangeListener(listener.wrapper);
    // After removal, a further write and pump leave the count at 1.
    wrapper->setPluginVersion("1.2");
    test::pumpPending();
    EXPECT_EQ(listener.calls, 1);
}

TEST(ModelWrappersTest, SharedStorageReadsAndWritesItsValues)
{
    juce::ValueTree tree{IDs::sharedStorage};
    ValueTreeSharedStorage storage{tree};
    auto wrapper = ISharedStorageWrapper::create(&storage);

    wrapper->setPluginVersion("1.14.5");
    EXPECT_EQ(storage.pluginVersion(), "1.14.5");
    // An empty version is stored and read back as the empty string.
    wrapper->setPluginVersion({});
    EXPECT_EQ(wrapper->pluginVersion(), "");
    EXPECT_EQ(wrapper->concreteType(), storage.concreteType());
    EXPECT_EQ(wrapper->toString(), storage.toString());

    struct Case
    {
        juce::int64 given;
        juce::int64 expected;
    };
    // Values that name no visualizer leave the stored one alone.
    const Case cases[] = {{1, 1},
                          {0, 0},
                          {1, 1},
                          {2, 1},
                          {-1, 1},
                          {0, 0},
                          {std::numeric_limits<juce::int64>::min(), 0},
                          {juce::int64(1) << 32, 0}};
    for (const auto& c : cases)
    {
        wrapper->setCurrentVisualizer(c.given);
        EXPECT_EQ(wrapper->currentVisualizer(), c.expected) << c.given;
    }
    // The tree keeps the visualiser as text, not as the number: after the last accepted value, 0,
    // it holds the text checked here.
    EXPECT_EQ(tree[IDs::currentVisualizer].toString(), "soundField");
}

TEST(ModelWrappersTest, PluginStateReadsAndWritesItsValuesAndReachesItsList)
{
    PluginStateFixture fixture;
    fixture.wrapper->setLinkBands(true);
    EXPECT_TRUE(fixture.state.linkBands());
    EXPECT_TRUE(fixture.wrapper->linkBands());
    // The list wrapper wraps the state's own list object, not another one.
    EXPECT_EQ(as<IChannelListWrapper>(fixture.wrapper->channelList())->getInternalPtr(),
              fixture.state.channelList());
    EXPECT_NE(fixture.wrapper->channelList(), fixture.wrapper->channelList());
    EXPECT_EQ(fixture.wrapper->concreteType(), fixture.state.concreteType());
}

TEST(ModelWrappersTest, ChannelEntriesReplacedAtALayoutChangeOrphanTheirBridgeObjects)
{
    PluginStateFixture fixture;
    auto list = fixture.wrapper->channelList();
    auto old = list->at(1);
    auto destructionCalls = 0;
    auto destructionListener = BridgingDestructionListenerWrapper::create();
    destructionListener->setCallback([&destructionCalls] { ++destructionCalls; });
    old->addDestructionListener(destructionListener);
    CountingListener listener;
    old->addChangeListener(listener.wrapper);

    // Replacing the layout destroys the old entries, so the destruction listener on the old
    // channel fires exactly once.
    fixture.state.channelList()->replaceChannels({false, false, true});
    EXPECT_EQ(destructionCalls, 1);

    // The orphaned wrapper answers defaults (false, the null Uuid, empty strings), and the calls
    // that follow must do nothing and not fail.
    EXPECT_FALSE(old->isLFE());
    EXPECT_EQ(old->id(), juce::Uuid::null());
    EXPECT_EQ(old->toString(), "");
    EXPECT_EQ(old->concreteType(), "");
    old->setIsLFE(true);
    old->removeChangeListener(listener.wrapper);
    old->removeDestructionListener(destructionListener);
    old->addDestructionListener(destructionListener);
    EXPECT_EQ(as<IChannelWrapper>(old)->isInternalAvailable(), false);

    // The list wrapper made before the replacement reads the live list and sees the three new
    // entries.
    EXPECT_EQ(list->size(), 3);
    EXPECT_TRUE(list->at(2)->isLFE());
    EXPECT_FALSE(list->at(1)->isLFE());
}

TEST(ModelWrappersTest, RemovalActsWhicheverThreadCallsIt)
{
    // Repeats the test for each caller kind, with fresh storage each time so no registration
    // carries over between runs.
    for (const auto caller : test::allCallers)
    {
        SCOPED_TRACE(test::describe(caller));
        juce::ValueTree tree{IDs::sharedStorage};
        ValueTreeSharedStorage storage{tree};
        auto wrapper = ISharedStorageWrapper::create(&storage);
        CountingListener listener;
        auto destructionListener = BridgingDestructionListenerWrapper::create();
        wrapper->addChangeListener(listener.wrapper);
        wrapper->addDestructionListener(destructionListener);
        // Casting to the broadcaster lets the test ask the model directly whether the listener is
        // still registered.
        auto& broadcaster = static_cast<juce::DestructionBroadcaster&>(storage);

        test::callFrom(caller,
                       [&]
                       {
                           wrapper->removeChangeListener(listener.wrapper);
                           wrapper->removeDestructionListener(destructionListener);
                       });

        // Checked right after `callFrom` returns: the removal must have taken effect by then,
        // whichever thread ran it.
        EXPECT_FALSE(broadcaster.hasDestructionListener(destructionListener->getInternalPtr()));
        wrapper->setPluginVersion("2");
        test::pumpPending();
        EXPECT_EQ(listener.calls, 0);
    }
}

TEST(ModelWrappersTest, ModelDestroyedFirstLeavesItsBridgeObjectsHarmless)
{
    // The state is held in a `unique_ptr` so it can be destroyed while its wrappers still live.
    auto tree = juce::ValueTree(IDs::pluginState);
    auto state = std::make_unique<ValueTreePluginState>(tree);
    state->channelList()->addChannel(true);
    auto wrapper = IPluginStateWrapper::create(state.get());
    auto list = wrapper->channelList();
    auto channel = list->at(0);
    CountingListener listener;
    wrapper->addChangeListener(listener.wrapper);
    list->addChangeListener(listener.wrapper);

    state.reset();

    // Removing listeners after the model is gone must be harmless.
    wrapper->removeChangeListener(listener.wrapper);
    list->removeChangeListener(listener.wrapper);
    EXPECT_EQ(wrapper->toString(), "");
    EXPECT_FALSE(wrapper->linkBands());
    // With no model, the getter gives null, while the list wrapper taken earlier answers size 0
    // and null entries.
    EXPECT_EQ(wrapper->channelList(), nullptr);
    EXPECT_EQ(list->size(), 0);
    EXPECT_EQ(list->at(0), nullptr);
    // Adding through an orphaned list changes nothing and posts nothing, so the pump below leaves
    // the count at 0.
    list->addChannel(false);
    EXPECT_FALSE(channel->isLFE());
    test::pumpPending();
    EXPECT_EQ(listener.calls, 0);
}

} // namespace
} // namespace kelvane
