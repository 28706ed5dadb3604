/*
 * Tests a type-keyed event bus. Observers register for one event type under an owner held by a
 * shared pointer, and dispatch calls the observers of exactly that type in registration order.
 * Observers whose owner has been released, or that were removed by owner, are skipped. Adding or
 * removing during a dispatch affects only later dispatches.
 */
#include "QuarnBasics/Sources/Utils/EventBus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QuarnBasics;

// Events derive from Event; Opened carries a payload so the test can check that the dispatched
// value reaches its observers.
struct Opened : Event
{
    int page;
};
struct Closed : Event
{
};
// Derives from Opened so the test can show that a subtype is not delivered to observers of its
// base type.
struct OpenedAgain : Opened
{
};

// An empty type whose shared-pointer lifetime alone decides whether its observers stay registered.
struct Owner
{
};

TEST(EventBusTest, ObserversReceiveOnlyEventsOfExactlyTheirTypeInOrder)
{
    EventBus bus;
    auto first = std::make_shared<Owner>();
    auto second = std::make_shared<Owner>();
    std::vector<std::string> log;
    bus.addObserver<Opened>(first,
                            [&](const Opened& e) { log.push_back("first " + std::to_string(e.page)); });
    bus.addObserver<Closed>(second, [&](const Closed&) { log.push_back("second closed"); });
    bus.addObserver<Opened>(second,
                            [&](const Opened& e) { log.push_back("second " + std::to_string(e.page)); });
    // A second observer under the same owner and type is added, not replaced, and runs after the
    // ones registered before it.
    bus.addObserver<Opened>(first, [&](const Opened&) { log.push_back("first again"); });

    // The empty braces initialise the Event base, and 3 goes to page.
    bus.dispatch(Opened{{}, 3});
    bus.dispatch(OpenedAgain{});
    bus.dispatch(Closed{});

    // "first 3", "second 3" and "first again" follow registration order; OpenedAgain reached no
    // one; "second closed" comes only from the Closed dispatch.
    EXPECT_EQ(log, (std::vector<std::string>{"first 3", "second 3", "first again", "second closed"}));
}

TEST(EventBusTest, ReleasedOrRemovedObserversAreNotCalled)
{
    EventBus bus;
    auto kept = std::make_shared<Owner>();
    auto released = std::make_shared<Owner>();
    auto removed = std::make_shared<Owner>();
    std::vector<std::string> log;
    bus.addObserver<Closed>(kept, [&](const Closed&) { log.push_back("kept"); });
    bus.addObserver<Closed>(released, [&](const Closed&) { log.push_back("released"); });
    bus.addObserver<Closed>(removed, [&](const Closed&) { log.push_back("removed"); });

    // Only the local shared pointer is reset; the bus skipping this observer shows it holds no
    // strong reference to the owner.
    released.reset();
    // Removal is by owner, so every observer registered under that owner goes.
    bus.removeObserver(removed);
    bus.dispatch(Closed{});

    EXPECT_EQ(log, std::vector<std::string>{"kept"});
}

TEST(EventBusTest, ChangesMadeDuringADispatchTakeEffectFromTheNext)
{
    EventBus bus;
    auto first = std::make_shared<Owner>();
    auto second = std::make_shared<Owner>();
    auto late = std::make_shared<Owner>();
    int secondCalls = 0, lateCalls = 0;
    bus.addObserver<Closed>(first,
                            [&](const Closed&)
                            {
                                // The removal takes effect only after this dispatch, so second is
                                // still called this time (secondCalls becomes 1).
                                bus.removeObserver(second);
                                bus.addObserver<Closed>(late, [&](const Closed&) { ++lateCalls; });
                            });
    bus.addObserver<Closed>(second, [&](const Closed&) { ++secondCalls; });

    bus.dispatch(Closed{});
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(lateCalls, 0);
    bus.dispatch(Closed{});
    EXPECT_EQ(secondCalls, 1);
    // The test requires at least one call because the observer added inside the first observer
    // runs again on each dispatch and registers another, so the exact count is left open.
    EXPECT_GE(lateCalls, 1);
}

} // namespace
