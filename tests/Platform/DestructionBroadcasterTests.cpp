/*
 * Checks that a destruction broadcaster tells each registered listener once, newest first, as it
 * is destroyed. The fixture's four listeners share one log, so each test compares the telling
 * order with an expected list. A listener's optional action runs inside its callback and reaches
 * the broadcaster through a raw pointer, so tests can remove or add listeners while the walk is
 * under way. Later tests check the change-broadcaster variant, which tells only after the derived
 * object's own members are destroyed, and the parameter wrapper, which is found from a plain
 * parameter pointer.
 */
#include "Platform/juce/DestructionBroadcaster.h"
#include "Platform/juce/DestructionBroadcastingChangeBroadcaster.h"
#include "Platform/juce/DestructionBroadcastingParameter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Records its name in a shared log when told, then runs an optional action.
class RecordingListener : public juce::DestructionListener
{
public:
    RecordingListener(std::string nameIn, std::vector<std::string>& logIn) : name(std::move(nameIn)), log(logIn) {}

    // The name is logged before the action runs, so the log shows the order of telling even when
    // the action changes the registrations.
    void callback() override
    {
        log.push_back(name);
        if (action)
            action();
    }

    std::string name;
    std::vector<std::string>& log;
    std::function<void()> action;
};

struct Fixture : ::testing::Test
{
    std::vector<std::string> log;
    // The listeners hold a reference to the log, so they must be declared after it: the log is
    // built first and destroyed last.
    RecordingListener a{"A", log}, b{"B", log}, c{"C", log}, d{"D", log};
};

using DestructionBroadcasterTest = Fixture;

TEST_F(DestructionBroadcasterTest, NoListenersMeansNoCalls)
{
    {
        juce::DestructionBroadcaster broadcaster;
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(DestructionBroadcasterTest, TellsLastRegisteredFirst)
{
    {
        juce::DestructionBroadcaster broadcaster;
        broadcaster.addDestructionListener(&a);
        broadcaster.addDestructionListener(&b);
        broadcaster.addDestructionListener(&c);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(DestructionBroadcasterTest, DuplicateAndNullRegistrationsAreIgnored)
{
    {
        juce::DestructionBroadcaster broadcaster;
        broadcaster.addDestructionListener(&a);
        broadcaster.addDestructionListener(nullptr);
        broadcaster.addDestructionListener(&a);
        // The null pointer and the second add of A leave one registration, so A is told once.
        EXPECT_EQ(broadcaster.getNumDestructionListeners(), 1);
        broadcaster.removeDestructionListener(nullptr);
        broadcaster.removeDestructionListener(&b); // never registered
        EXPECT_EQ(broadcaster.getNumDestructionListeners(), 1);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));
}

TEST_F(DestructionBroadcasterTest, RemovedListenerIsNotTold)
{
    {
        juce::DestructionBroadcaster broadcaster;
        broadcaster.addDestructionListener(&a);
        broadcaster.addDestructionListener(&b);
        broadcaster.removeDestructionListener(&a);
        EXPECT_FALSE(broadcaster.hasDestructionListener(&a));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"B"}));
}

TEST_F(DestructionBroadcasterTest, ListenerRemovedDuringBroadcastBeforeItsTurnIsSkipped)
{
    {
        auto broadcaster = std::make_unique<juce::DestructionBroadcaster>();
        auto* raw = broadcaster.get();
        // C is registered last and is told first, so it removes A before A's turn; B is still
        // told, giving C then B.
        c.action = [raw, this] { raw->removeDestructionListener(&a); };
        broadcaster->addDestructionListener(&a);
        broadcaster->addDestructionListener(&b);
        broadcaster->addDestructionListener(&c);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"C", "B"}));
}

TEST_F(DestructionBroadcasterTest, RemovingItselfOrAnAlreadyToldListenerKeepsTheWalkIntact)
{
    {
        auto broadcaster = std::make_unique<juce::DestructionBroadcaster>();
        auto* raw = broadcaster.get();
        // B removes itself and the already told D: C and A must still be told once.
        b.action = [raw, this] {
            raw->removeDestructionListener(&b);
            raw->removeDestructionListener(&d);
        };
        broadcaster->addDestructionListener(&a);
        broadcaster->addDestructionListener(&b);
        broadcaster->addDestructionListener(&c);
        broadcaster->addDestructionListener(&d);
        // D is told first, then C, then B...
    }
    // Removing D after it was told, and B removing itself, must not shift the walk: A is still
    // reached once.
    EXPECT_EQ(log, (std::vector<std::string>{"D", "C", "B", "A"}));
}

TEST_F(DestructionBroadcasterTest, ListenerAddedDuringBroadcastIsNotTold)
{
    {
        auto broadcaster = std::make_unique<juce::DestructionBroadcaster>();
        auto* raw = broadcaster.get();
        // B adds D during the walk; D is not told, and A, registered before B, still follows it.
        b.action = [raw, this] { raw->addDestructionListener(&d); };
        broadcaster->addDestructionListener(&a);
        broadcaster->addDestructionListener(&b);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));
}

// A model-like class: its own member must be gone when the listeners are told.
class ObservedChangeBroadcaster : public juce::DestructionBroadcastingChangeBroadcaster
{
public:
    explicit ObservedChangeBroadcaster(bool& aliveFlag) : member(aliveFlag) {}

private:
    // Member is destroyed before the base destructor runs, which clears the flag; a listener that
    // sees true would have been told too early.
    struct Member
    {
        explicit Member(bool& flag) : alive(flag) { alive = true; }
        ~Member() { alive = false; }
        bool& alive;
    } member;
};

TEST_F(DestructionBroadcasterTest, ChangeBroadcasterTellsAfterItsMembersAreGone)
{
    bool memberAlive = false;
    // The flag starts true, so a false result shows the action ran and read the member as already
    // gone.
    bool memberAliveWhenTold = true;
    a.action = [&] { memberAliveWhenTold = memberAlive; };
    {
        ObservedChangeBroadcaster broadcaster(memberAlive);
        EXPECT_TRUE(memberAlive);
        broadcaster.addDestructionListener(&a);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));
    EXPECT_FALSE(memberAliveWhenTold);
}

TEST_F(DestructionBroadcasterTest, ParameterTellsAfterTheParameterIsDestroyed)
{
    using Parameter = juce::DestructionBroadcastingParameter<juce::AudioParameterFloat>;
    // Only the base-class pointer is passed to getDestructionBroadcaster, so the wrapper is found
    // without its own type.
    juce::AudioProcessorParameter* seenAsParameter = nullptr;
    {
        Parameter parameter(juce::ParameterID{"gain", 0}, "Gain", 0.0f, 1.0f, 0.5f);
        seenAsParameter = &parameter;
        auto* broadcaster = juce::getDestructionBroadcaster(seenAsParameter);
        ASSERT_NE(broadcaster, nullptr);
        broadcaster->addDestructionListener(&a);
        broadcaster->addDestructionListener(&b);
    }
    // The parameter tells its listeners newest first, like the plain broadcaster.
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));

    juce::AudioParameterBool plain(juce::ParameterID{"plain", 0}, "Plain", false);
    // A parameter that is not wrapped gives no broadcaster.
    EXPECT_EQ(juce::getDestructionBroadcaster(&plain), nullptr);
}

} // namespace
