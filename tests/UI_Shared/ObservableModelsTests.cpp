/*
 * Tests the observable models over the engine's plugin state and shared storage, reached through
 * the bridge objects. Reads and writes go through to the engine at once, while change
 * announcements come only from the engine's asynchronous reports, one per delivery. EngineState
 * holds the engine's trees and makes models over them; Counter counts objectWillChange
 * announcements for as long as its subscription lives. Further tests cover the channel list's LFE
 * rule, process death on positions outside the list, dropping change messages meant for a
 * destroyed model, and turning raw values into Edition and Visualizer.
 */
#include "Engine/Models/IDs.h"
#include "Engine/Models/ValueTreePluginState.h"
#include "Engine/Models/ValueTreeSharedStorage.h"
#include "JUCEWrappers/Swift/Factory.h"
#include "QuarnAudio/IPluginStateWrapper.h"
#include "QuarnAudio/ISharedStorageWrapper.h"
#include "QuarnAudio/QuarnAudioObjC_ObjectFactory.h"
#include "QuarnAudio/Swift/Factory.h"
#include "UI_Shared/Sources/Models/Edition.h"
#include "UI_Shared/Sources/Models/ObservablePluginState.h"
#include "UI_Shared/Sources/Models/ObservableSharedStorage.h"
#include "UI_Shared/Sources/Models/Visualizer.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace UI_Shared
{
namespace
{

using JUCEWrappersSwift::Factory;

// The engine's own state models behind the real bridge objects, with the audio
// factory installed as an entry view installs it.
struct EngineState
{
    // Two full-range channels unless the caller gives another layout.
    explicit EngineState(std::vector<bool> lfeFlags = {false, false})
    {
        // The audio factory is installed before any channel write or model is made.
        QuarnAudioSwift::Factory::setShared(kelvane::QuarnAudioObjC_ObjectFactory::instance());
        setChannels(lfeFlags);
    }

    void setChannels(const std::vector<bool>& lfeFlags)
    {
        state.channelList()->replaceChannels(lfeFlags);
        kelvane::test::pumpPending();
    }

    // Each call builds a new model over the same engine state, with its own change listener.
    std::unique_ptr<ObservablePluginState> model()
    {
        return std::make_unique<ObservablePluginState>(kelvane::IPluginStateWrapper::create(&state),
                                                       Factory::shared().makeObjCChangeListener());
    }

    juce::ValueTree tree{kelvane::IDs::pluginState};
    kelvane::ValueTreePluginState state{tree};
    juce::ValueTree storageTree{kelvane::IDs::sharedStorage};
    kelvane::ValueTreeSharedStorage storage{storageTree};
};

struct Counter
{
    // Counts each announcement while the subscription, held as a member, stays alive.
    explicit Counter(const QuarnBasics::ObservableObject& object)
        : subscription(object.objectWillChange.sink([this] { ++announcements; }))
    {
    }
    int announcements = 0;
    QuarnBasics::AnyCancellable subscription;
};

TEST(ObservableModelsTest, WritesAreReadAtOnceAndAnnouncedOnceAfterTheEngineReports)
{
    EngineState engine;
    ObservablePluginState state(kelvane::IPluginStateWrapper::create(&engine.state),
                                Factory::shared().makeObjCChangeListener());
    ObservableSharedStorage storage(kelvane::ISharedStorageWrapper::create(&engine.storage),
                                    Factory::shared().makeObjCChangeListener());
    Counter stateChanges(state), storageChanges(storage);

    // Three flips from the initial false end on true; each flip reads the value the previous one
    // wrote.
    state.setLinkBands(!state.linkBands());
    state.setLinkBands(!state.linkBands());
    state.setLinkBands(!state.linkBands());
    EXPECT_EQ(state.linkBands(), engine.state.linkBands());
    EXPECT_TRUE(state.linkBands());

    storage.setCurrentVisualizer(Visualizer::level);
    storage.setPluginVersion("2.0.1");
    EXPECT_EQ(storage.currentVisualizer(), Visualizer::level);
    EXPECT_EQ(storage.pluginVersion(), "2.0.1");
    EXPECT_EQ(engine.storage.pluginVersion(), "2.0.1");
    // Nothing is announced before the message loop runs, even though the values already changed.
    EXPECT_EQ(stateChanges.announcements, 0) << "the engine reports changes asynchronously";

    kelvane::test::pumpPending();
    // Three state writes before one delivery produce a single announcement.
    EXPECT_EQ(stateChanges.announcements, 1) << "changes before one delivery give one announcement";
    EXPECT_EQ(storageChanges.announcements, 1);
    // The models' descriptions match the engine objects' text forms.
    EXPECT_EQ(storage.description(), engine.storage.toString());
    EXPECT_EQ(state.description(), engine.state.toString());
}

TEST(ObservableModelsTest, EveryReadOfTheChannelListIsANewModelFollowingTheSameList)
{
    EngineState engine({false, false, true});
    ObservablePluginState state(kelvane::IPluginStateWrapper::create(&engine.state),
                                Factory::shared().makeObjCChangeListener());
    auto first = state.channelList();
    auto second = state.channelList();
    // Two reads give two distinct model objects, each of which can be subscribed to separately.
    ASSERT_NE(first, second);
    Counter firstChanges(*first), secondChanges(*second);

    EXPECT_EQ(first->count(), 3);
    std::vector<bool> flags;
    for (const auto& channel : *first)
        flags.push_back(channel->isLFE());
    EXPECT_EQ(flags, (std::vector<bool>{false, false, true}));

    // A write through one model is read back at once through the other, since both read the
    // engine.
    second->channel(2)->setIsLFE(false);
    EXPECT_FALSE(first->channel(2)->isLFE()) << "a write is visible to the next read at once";
    engine.setChannels({false, false, false, false, true, false});
    EXPECT_EQ(first->count(), 6);
    // At least one announcement each; the count per delivery is not fixed here.
    EXPECT_GE(firstChanges.announcements, 1);
    EXPECT_GE(secondChanges.announcements, 1);

    // The new channel is appended at the end, so it appears at position 6 through the other model.
    first->addChannel(true);
    EXPECT_EQ(second->count(), 7);
    EXPECT_TRUE(second->channel(6)->isLFE());
    EXPECT_EQ(first->description(), engine.state.channelList()->toString());
}

TEST(ObservableModelsTest, CanChangeIsLFEKeepsTwoChannelsFullRange)
{
    struct Case
    {
        std::vector<bool> lfe;
        std::vector<bool> expected;
    };
    // A channel may switch only if it is LFE already or turning it LFE still leaves two full-range
    // channels. For {false, false, true}, the two full-range channels lock and the LFE one can be
    // cleared. With {false, false}, neither can change.
    const std::vector<Case> cases{
        {{false, false, false}, {true, true, true}},
        {{false, false, true}, {false, false, true}},
        {{false, true, false, false}, {true, true, true, true}},
        {{false, true}, {false, true}},
        {{false, false}, {false, false}},
        {{true, true, false, false, false}, {true, true, true, true, true}},
    };
    EngineState engine;
    for (const auto& c : cases)
    {
        engine.setChannels(c.lfe);
        // A fresh model is read after each layout change, so no case sees the one before it.
        auto list = engine.model()->channelList();
        std::vector<bool> answers;
        for (QuarnBasics::Int ch = 0; ch < list->count(); ++ch)
            answers.push_back(list->canChangeIsLFE(ch));
        EXPECT_EQ(answers, c.expected) << "channels " << ::testing::PrintToString(c.lfe);
    }
}

TEST(ObservableModelsDeathTest, PositionsOutsideTheListStopTheProcess)
{
    EngineState engine({false, false, false});
    auto list = engine.model()->channelList();
    // With three channels, positions 3 and -1 lie outside the list, and asking for the position
    // after 3 is refused too; each of these calls ends the process.
    EXPECT_DEATH(list->canChangeIsLFE(3), "out of the list");
    EXPECT_DEATH(list->channel(-1), "out of the list");
    EXPECT_DEATH(list->indexAfter(3), "after the end");
}

// A change message that reaches a model's listener after the model went is
// dropped: one the engine queued as the model went, and one already handed to
// its listener. A model made again in the same place, as a view rebuilding a
// member does, hears nothing meant for the one before it.
TEST(ObservableModelsTest, AChangeMessageArrivingAfterTheModelWentReachesNoOne)
{
    EngineState engine;
    auto listener = Factory::shared().makeObjCChangeListener();
    std::optional<ObservablePluginState> model;
    model.emplace(kelvane::IPluginStateWrapper::create(&engine.state), listener);
    Counter before(*model);
    // The callback is taken out of the listener so it can be invoked by hand, even after the model
    // is gone; calling it with null stands in for one delivered message.
    const auto deliver = listener->changeListenerCallback();
    ASSERT_TRUE(deliver);
    deliver(nullptr);
    EXPECT_EQ(before.announcements, 1) << "while the model lives, a message is announced";

    // This write's engine report is queued, then the model is destroyed before the pump delivers
    // it.
    model->setLinkBands(true); // queued for delivery after the model is gone
    model.reset();
    kelvane::test::pumpPending();
    EXPECT_EQ(before.announcements, 1);
    EXPECT_TRUE(engine.state.linkBands()) << "the write itself stays";

    // A new model in the same optional storage, with a new listener.
    model.emplace(kelvane::IPluginStateWrapper::create(&engine.state), Factory::shared().makeObjCChangeListener());
    Counter after(*model);
    // The old callback, fired again, must not reach the new model, and the old counter stays at 1.
    deliver(nullptr);
    EXPECT_EQ(after.announcements, 0) << "the old model's message reached the new one";
    EXPECT_EQ(before.announcements, 1);
}

TEST(EditionAndVisualizerTest, OnlyKnownValuesAreMade)
{
    // makeEdition maps 0, 1 and 2 to lite, standard and multiband; any other value, negative
    // included, gives no edition.
    EXPECT_EQ(makeEdition(0), Edition::lite);
    EXPECT_EQ(makeEdition(2), Edition::multiband);
    EXPECT_FALSE(makeEdition(3).has_value());
    EXPECT_FALSE(makeEdition(-1).has_value());
    EXPECT_EQ(toString(Edition::lite), "Lite");
    EXPECT_EQ(toString(*makeEdition(1)), "Standard");
    EXPECT_EQ(toString(Edition::multiband), "Multiband");
    // Only 1 is checked as a valid visualizer here, mapping to level; 2 gives none.
    EXPECT_EQ(makeVisualizer(1), Visualizer::level);
    EXPECT_FALSE(makeVisualizer(2).has_value());
    // Turning an unknown Edition value into text ends the process.
    EXPECT_DEATH(toString(static_cast<Edition>(7)), "unexpected edition");
}

} // namespace
} // namespace UI_Shared
