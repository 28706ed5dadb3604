/*
 * Checks that the bridge's listener wrappers carry parameter, change-broadcaster and value-tree
 * events into the closures set on them. Parameter changes made on another thread are posted and
 * reach their closures only when the message loop is pumped, in order and on the message thread.
 * Change messages sent before a pump merge into one call that carries the broadcaster back, while
 * value-tree events reach their closures synchronously. A closure set after a change never hears
 * it, removal from any thread stops delivery, and listener lists change only while the message
 * thread is held.
 */
#include "BridgeTestProcessor.h"

#include "JUCEWrappers/BridgeObject.h"
#include "JUCEWrappers/BridgingChangeListenerWrapper.h"
#include "JUCEWrappers/JUCEWrappersObjC_ObjectFactory.h"
#include "JUCEWrappers/JuceAudioProcessorWrapper.h"
#include "JUCEWrappers/JuceChangeBroadcasterWrapper.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameter.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterArray.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterListener.h"
#include "JUCEWrappers/Protocols/ObjCChangeListener.h"
#include "JUCEWrappers/Protocols/ObjCIdentifier.h"
#include "JUCEWrappers/Protocols/ObjCValueTree.h"
#include "JUCEWrappers/Protocols/ObjCValueTreeListener.h"
#include "JUCEWrappers/Protocols/ObjCVar.h"
#include "Platform/juce/DestructionBroadcastingChangeBroadcaster.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kelvane
{
namespace
{

// Every listener, tree and var in this file comes from this one process-wide factory.
const auto& factory = JUCEWrappersObjC_ObjectFactory::instance();

struct ParameterListenerTest : ::testing::Test
{
    // Delivers anything an earlier test left queued before this test registers its listener, so
    // counts start from zero.
    void SetUp() override { test::pumpPending(); }

    test::BridgeTestProcessor processor;
    // Position 1 of the bridge's parameter array wraps processor.mix, which is why the value
    // closure below expects index 1 for every change.
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameter> mix =
        JuceAudioProcessorWrapper::create(&processor)->getParameters()->at(1);
};

TEST_F(ParameterListenerTest, ChangesFromAnotherThreadArriveOnTheMessageThreadInOrder)
{
    // Each entry is the (parameter index, new value) pair the value closure was given, kept in
    // arrival order so ordering can be checked.
    std::vector<std::pair<juce::int64, float>> received;
    // One flag per value call, true when that call ran on the message thread.
    std::vector<bool> onMessageThread;
    std::vector<bool> gestures;

    auto listener = factory.makeObjCAudioProcessorParameterListener();
    listener->setParameterValueChanged(
        [&](juce::int64 index, float value)
        {
            received.emplace_back(index, value);
            onMessageThread.push_back(juce::MessageManager::existsAndIsCurrentThread());
        });
    listener->setParameterGestureChanged([&](juce::int64, bool starting) { gestures.push_back(starting); });
    mix->addListener(listener);

    // Plays the audio thread: one gesture around ten changes, 0.1, 0.2, up to 1.0, all made with
    // setValueNotifyingHost.
    std::thread audioThread(
        [this]
        {
            processor.mix->beginChangeGesture();
            for (int step = 1; step <= 10; ++step)
                processor.mix->setValueNotifyingHost(static_cast<float>(step) / 10.0f);
            processor.mix->endChangeGesture();
        });
    // Joining before any pump means all ten changes are posted and none delivered yet, which the
    // next expectation relies on.
    audioThread.join();

    EXPECT_TRUE(received.empty()); // nothing runs before the message loop does
    test::pumpPending();

    // Unlike change messages, parameter changes are not merged: ten changes give ten calls, and
    // for example step 3 arrives third with value 0.3.
    ASSERT_EQ(received.size(), 10u);
    for (int step = 1; step <= 10; ++step)
    {
        EXPECT_EQ(received[static_cast<size_t>(step - 1)].first, 1);
        EXPECT_FLOAT_EQ(received[static_cast<size_t>(step - 1)].second, static_cast<float>(step) / 10.0f);
    }
    EXPECT_EQ(onMessageThread, std::vector<bool>(10, true));
    // The gesture start and end arrive as true then false, around the value changes.
    EXPECT_EQ(gestures, (std::vector<bool>{true, false}));

    mix->removeListener(listener);
}

TEST_F(ParameterListenerTest, AReleasedListenerGetsNothing)
{
    int calls = 0;
    auto listener = factory.makeObjCAudioProcessorParameterListener();
    listener->setParameterValueChanged([&calls](juce::int64, float) { ++calls; });
    mix->addListener(listener);

    // The change is posted from another thread and the join guarantees the post is pending before
    // the listener is removed.
    std::thread([this] { processor.mix->setValueNotifyingHost(0.25f); }).join();

    // The posted call is pending; the interface unregisters and drops the listener.
    mix->removeListener(listener);
    // Releasing the last reference before pumping means the pending call finds no listener, so the
    // closure is never run.
    listener.reset();
    test::pumpPending();

    EXPECT_EQ(calls, 0);
}

TEST_F(ParameterListenerTest, WithoutClosuresNothingIsPosted)
{
    auto listener = factory.makeObjCAudioProcessorParameterListener();
    mix->addListener(listener);
    // No closure is set yet, so neither this change nor the gesture start is posted.
    mix->setValueNotifyingHost(0.3f);
    mix->beginChangeGesture();

    // Set afterwards, a closure must not see the changes made without one.
    int calls = 0;
    listener->setParameterValueChanged([&calls](juce::int64, float) { ++calls; });
    listener->setParameterGestureChanged([&calls](juce::int64, bool) { ++calls; });
    // Nothing was posted before the closures were set, so pumping here calls nothing.
    test::pumpPending();
    EXPECT_EQ(calls, 0);

    // The gesture end comes after the closures were set and yields exactly one call, even though
    // its start was never heard.
    mix->endChangeGesture();
    test::pumpPending();
    EXPECT_EQ(calls, 1);
    mix->removeListener(listener);
}

TEST_F(ParameterListenerTest, RemovalWorksFromAnyThread)
{
    int calls = 0;
    auto listener = factory.makeObjCAudioProcessorParameterListener();
    listener->setParameterValueChanged([&calls](juce::int64, float) { ++calls; });
    mix->addListener(listener);

    // Removal happens on another thread; the join makes sure it is complete before the change
    // below is made.
    std::thread([&] { mix->removeListener(listener); }).join();
    processor.mix->setValueNotifyingHost(0.9f);
    test::pumpPending();
    EXPECT_EQ(calls, 0);
}

// Three change messages sent before a pump collapse into one call; each message after a pump
// starts a new one.
TEST(ChangeListenerTest, ChangeMessagesAreMergedAndCarryTheBroadcaster)
{
    juce::DestructionBroadcastingChangeBroadcaster broadcaster;
    auto broadcasterWrapper = JuceChangeBroadcasterWrapper::create(&broadcaster);

    std::vector<juce::ChangeBroadcaster*> seen;
    auto listener = factory.makeObjCChangeListener();
    listener->setChangeListenerCallback(
        [&seen](std::shared_ptr<JUCEWrappersSwift::ObjCChangeBroadcaster> source)
        {
            // Unwraps the source back to the JUCE broadcaster so the test can check which
            // broadcaster it was; a source of another kind is recorded as nullptr.
            auto* wrapper = dynamic_cast<JuceChangeBroadcasterWrapper*>(source.get());
            seen.push_back(wrapper != nullptr ? wrapper->getInternalPtr() : nullptr);
        });
    broadcasterWrapper->addChangeListener(listener);

    broadcaster.sendChangeMessage();
    broadcaster.sendChangeMessage();
    broadcaster.sendChangeMessage();
    test::pumpPending();
    EXPECT_EQ(seen, std::vector<juce::ChangeBroadcaster*>{&broadcaster});

    broadcaster.sendChangeMessage();
    test::pumpPending();
    EXPECT_EQ(seen.size(), 2u);

    // After removal a further change message, even once pumped, adds nothing.
    broadcasterWrapper->removeChangeListener(listener);
    broadcaster.sendChangeMessage();
    test::pumpPending();
    EXPECT_EQ(seen.size(), 2u);
}

TEST(ChangeListenerTest, WithoutAClosureChangesAreIgnored)
{
    juce::DestructionBroadcastingChangeBroadcaster broadcaster;
    auto listener = factory.makeObjCChangeListener();
    JuceChangeBroadcasterWrapper::create(&broadcaster)->addChangeListener(listener);

    // Sent while the listener has no closure.
    broadcaster.sendChangeMessage();
    test::pumpPending();

    // A closure set afterwards hears neither the change made without one nor a
    // late delivery of it, only what comes next.
    int calls = 0;
    listener->setChangeListenerCallback([&calls](auto) { ++calls; });
    // Pumping after the closure is set must not hand it the change sent before, so calls stays 0.
    test::pumpPending();
    EXPECT_EQ(calls, 0);
    // A synchronous message calls the closure at once, without pumping.
    broadcaster.sendSynchronousChangeMessage();
    EXPECT_EQ(calls, 1);
    // No broadcaster wrapper was kept, so the listener is unregistered on the JUCE broadcaster
    // directly.
    broadcaster.removeAllChangeListeners();
}

TEST(ChangeListenerTest, RemovalUnregistersWhicheverThreadCallsIt)
{
    // Repeats the same check for each kind of caller in test::allCallers; SCOPED_TRACE names the
    // caller in any failure.
    for (const auto caller : test::allCallers)
    {
        SCOPED_TRACE(test::describe(caller));
        juce::DestructionBroadcastingChangeBroadcaster broadcaster;
        auto broadcasterWrapper = JuceChangeBroadcasterWrapper::create(&broadcaster);
        int calls = 0;
        auto listener = factory.makeObjCChangeListener();
        listener->setChangeListenerCallback([&calls](auto) { ++calls; });
        broadcasterWrapper->addChangeListener(listener);
        // Synchronous delivery makes the count independent of the message loop.
        broadcaster.sendSynchronousChangeMessage();
        ASSERT_EQ(calls, 1);

        test::callFrom(caller, [&] { broadcasterWrapper->removeChangeListener(listener); });
        broadcaster.sendSynchronousChangeMessage();
        EXPECT_EQ(calls, 1);
    }
}

TEST(ChangeListenerTest, AnotherThreadAddsAndRemovesWhileTheMessageThreadDelivers)
{
    juce::DestructionBroadcastingChangeBroadcaster broadcaster;
    auto broadcasterWrapper = JuceChangeBroadcasterWrapper::create(&broadcaster);
    int residentCalls = 0;
    auto resident = factory.makeObjCChangeListener();
    resident->setChangeListenerCallback([&residentCalls](auto) { ++residentCalls; });
    broadcasterWrapper->addChangeListener(resident);

    // Listeners come and go on another thread, each released there, while the
    // message thread keeps walking the list with change messages.
    std::atomic<bool> done{false};
    // Adds, then removes and releases, 100 short-lived listeners on another thread while the
    // message thread sends changes.
    std::thread other(
        [&]
        {
            for (int i = 0; i < 100; ++i)
            {
                auto passing = factory.makeObjCChangeListener();
                passing->setChangeListenerCallback([](auto) {});
                broadcasterWrapper->addChangeListener(passing);
                broadcasterWrapper->removeChangeListener(passing);
            }
            done = true;
        });
    // Each round sends a change message and stops once the other thread is done; the expectation
    // fails if that takes longer than 60 seconds.
    EXPECT_TRUE(test::pumpUntil(
        [&]
        {
            broadcaster.sendChangeMessage();
            return done.load();
        },
        std::chrono::seconds(60)));
    other.join();
    // Delivers any change message still queued after the other thread has finished.
    test::pumpPending();

    // The resident listener must have heard at least one change despite the list changing around
    // it.
    EXPECT_GT(residentCalls, 0);
    broadcasterWrapper->removeChangeListener(resident);
    // Counted after removal so any later call would show up as a difference.
    const int before = residentCalls;
    broadcaster.sendSynchronousChangeMessage();
    EXPECT_EQ(residentCalls, before);
}

TEST(BridgeObjectTest, ListenerListsChangeOnlyWhileTheMessageThreadIsHeld)
{
    for (const auto caller : test::allCallers)
    {
        SCOPED_TRACE(test::describe(caller));
        bool countsAsMessageThread = false;
        bool heldDuringTheChange = false;
        test::callFrom(
            caller,
            [&]
            {
                // Records whether the bridge treats this caller as the message thread, and, inside
                // the change closure, whether the message manager is locked by the calling thread.
                countsAsMessageThread = BridgeObject::isMessageThread();
                BridgeObject::changeListeners(
                    [&] { heldDuringTheChange = juce::MessageManager::existsAndIsLockedByCurrentThread(); });
            });
        // Only the other-thread caller is not treated as the message thread, yet every caller
        // changes lists while holding it.
        EXPECT_EQ(countsAsMessageThread, caller != test::Caller::otherThread);
        EXPECT_TRUE(heldDuringTheChange);
    }
}

// A change listener of the protocol that is not the bridge's own kind.
struct ForeignChangeListener : JUCEWrappersSwift::ObjCChangeListener
{
    // Counts each time the bridge asks for the callback.
    ChangeListenerCallback changeListenerCallback() override
    {
        ++asked;
        // Counts each call of the returned closure; both counts must stay zero, showing the bridge
        // neither asks nor calls a listener of a foreign kind.
        return [this](auto) { ++called; };
    }
    // Ignores any closure given, so only the counters above reveal use.
    void setChangeListenerCallback(ChangeListenerCallback) override {}

    int asked = 0;
    int called = 0;
};

TEST(ChangeListenerTest, WrongKindsOfListenerAreIgnored)
{
    juce::DestructionBroadcastingChangeBroadcaster broadcaster;
    auto broadcasterWrapper = JuceChangeBroadcasterWrapper::create(&broadcaster);
    int calls = 0;
    auto registered = factory.makeObjCChangeListener();
    registered->setChangeListenerCallback([&calls](auto) { ++calls; });
    broadcasterWrapper->addChangeListener(registered);

    // Neither a missing listener nor a foreign one is registered, and removing
    // one of them leaves the registered listener in place.
    auto foreign = std::make_shared<ForeignChangeListener>();
    // A null listener and a foreign one are ignored by both add and remove, and removing them
    // leaves the registered listener in place.
    broadcasterWrapper->addChangeListener(nullptr);
    broadcasterWrapper->addChangeListener(foreign);
    broadcasterWrapper->removeChangeListener(nullptr);
    broadcasterWrapper->removeChangeListener(foreign);
    // Only the registered listener is called, once.
    broadcaster.sendSynchronousChangeMessage();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(foreign->asked + foreign->called, 0);

    // A wrapper around no broadcaster registers nothing anywhere.
    auto nothing = JuceChangeBroadcasterWrapper::create(nullptr);
    nothing->addChangeListener(registered);
    nothing->removeChangeListener(registered);
    broadcaster.sendSynchronousChangeMessage();
    EXPECT_EQ(calls, 2);
    broadcasterWrapper->removeChangeListener(registered);
}

// Each test gets a fresh ROOT tree, an unconfigured listener and a log of the calls it hears.
struct ValueTreeListenerTest : ::testing::Test
{
    std::shared_ptr<JUCEWrappersSwift::ObjCValueTree> tree =
        factory.makeObjCValueTree(factory.makeObjCIdentifier("ROOT"));
    std::shared_ptr<JUCEWrappersSwift::ObjCValueTreeListener> listener = factory.makeObjCValueTreeListener();
    std::vector<juce::String> log;

    // Runs even when a test has already removed the listener, so removing it twice must do no
    // harm.
    void TearDown() override { tree->removeListener(listener); }
};

TEST_F(ValueTreeListenerTest, EveryChangeReachesItsClosureSynchronously)
{
    using Tree = std::shared_ptr<JUCEWrappersSwift::ObjCValueTree>;
    listener->setValueTreePropertyChanged(
        [this](Tree changed, std::shared_ptr<JUCEWrappersSwift::ObjCIdentifier> property) {
            // Marks whether the tree passed in is the root itself, compared by identity.
            log.push_back("property " + property->toString() +
                          (changed->isIdenticalTo(tree) ? " on root" : ""));
        });
    listener->setValueTreeChildAdded([this](Tree, Tree child)
                                     { log.push_back("added " + child->getType()->toString()); });
    listener->setValueTreeChildRemoved(
        [this](Tree, Tree child, juce::int64 index)
        { log.push_back("removed " + child->getType()->toString() + " at " + juce::String(index)); });
    // from and to are joined without a separator, so a move from 0 to 1 logs "moved 01".
    listener->setValueTreeChildOrderChanged(
        [this](Tree, juce::int64 from, juce::int64 to)
        { log.push_back("moved " + juce::String(from) + juce::String(to)); });
    tree->addListener(listener);

    tree->setProperty(factory.makeObjCIdentifier("gain"), factory.makeObjCVarFromInt(1), nullptr);
    auto a = factory.makeObjCValueTree(factory.makeObjCIdentifier("A"));
    tree->appendChild(a, nullptr);
    tree->appendChild(factory.makeObjCValueTree(factory.makeObjCIdentifier("B")), nullptr);
    // Moves A from position 0 to 1, behind B, so A is at index 1 when it is removed.
    tree->moveChild(0, 1, nullptr);
    tree->removeChild(a, nullptr);

    // The log is complete without any pump, showing every value-tree closure runs synchronously.
    EXPECT_EQ(log, (std::vector<juce::String>{"property gain on root", "added A", "added B", "moved 01",
                                              "removed A at 1"}));

    // Removed from another thread, it hears nothing more.
    test::callFrom(test::Caller::otherThread, [this] { tree->removeListener(listener); });
    tree->setProperty(factory.makeObjCIdentifier("mix"), factory.makeObjCVarFromInt(2), nullptr);
    // The property change after removal adds no entry.
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(ValueTreeListenerTest, UnsetClosuresAreSkipped)
{
    listener->setValueTreePropertyChanged([this](auto, auto) { log.push_back("property"); });
    tree->addListener(listener);

    // No child-added closure is set, so this change is skipped and only the property change is
    // logged.
    tree->appendChild(factory.makeObjCValueTree(factory.makeObjCIdentifier("A")), nullptr);
    tree->setProperty(factory.makeObjCIdentifier("x"), factory.makeObjCVarFromBool(true), nullptr);

    EXPECT_EQ(log, (std::vector<juce::String>{"property"}));
}

TEST_F(ValueTreeListenerTest, ParentChangesReachTheChildsListener)
{
    auto child = factory.makeObjCValueTree(factory.makeObjCIdentifier("CHILD"));
    auto childListener = factory.makeObjCValueTreeListener();
    // The closure receives the child, the tree whose parent changed.
    childListener->setValueTreeParentChanged(
        [this](auto changed) { log.push_back("parent of " + changed->getType()->toString()); });
    child->addListener(childListener);

    // Appending the child to the root is reported to the listener on the child, not the root.
    tree->appendChild(child, nullptr);
    EXPECT_EQ(log, (std::vector<juce::String>{"parent of CHILD"}));
    child->removeListener(childListener);
}

} // namespace
} // namespace kelvane
