/*
 * Tests a publisher and subscriber library: subjects that pass values through or replay the
 * current one, a published property that announces changes to its owner, map, filter and
 * compactMap stages, and cancellables that end subscriptions. Delivery runs synchronously on the
 * sending thread unless receiveOnMessageThread posts each value to the JUCE message thread, where
 * the test pumps it. The later tests cover cancelling during delivery, subscriptions that outlive
 * their subject, and values sent from another thread. A cancel from another thread waits for a
 * delivery in progress before it returns.
 */
#include "QuarnBasics/Sources/Utils/Publishers.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace QuarnBasics;

// Joins the parts into one string, so log entries can be built without chains of string additions.
std::string joined(std::initializer_list<std::string> parts)
{
    std::string text;
    for (const auto& part : parts)
        text += part;
    return text;
}

std::string tagged(const char* tag, int value)
{
    return joined({tag, std::to_string(value)});
}

TEST(PublishersTest, SubjectDeliversInSendOrderToSubscribersInSubscriptionOrder)
{
    PassthroughSubject<int> subject;
    std::vector<std::string> log;
    auto first = subject.sink([&](int v) { log.push_back(tagged("a", v)); });
    // Subscribing through the type-erased publisher reaches the same subject as subscribing
    // directly.
    auto second = subject.eraseToAnyPublisher().sink([&](int v) { log.push_back(tagged("b", v)); });

    subject.send(1);
    subject.send(2);

    // Each send reaches every subscriber before the next send starts, so the entries alternate by
    // value.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
}

TEST(PublishersTest, PassthroughSubjectKeepsNoValueForLateSubscribers)
{
    PassthroughSubject<int> subject;
    subject.send(7);
    std::vector<int> received;
    auto subscription = subject.sink([&](int v) { received.push_back(v); });
    EXPECT_TRUE(received.empty());
    subject.send(8);
    EXPECT_EQ(received, std::vector<int>{8});
}

TEST(PublishersTest, CurrentValueSubjectReplaysItsValueThenEveryNewOne)
{
    // The starting value 1 is replaced by 2 before anyone subscribes, so no subscriber ever sees
    // 1.
    CurrentValueSubject<int> subject(1);
    subject.send(2);
    std::vector<int> early, late;
    auto a = subject.sink([&](int v) { early.push_back(v); });
    subject.send(3);
    auto b = subject.sink([&](int v) { late.push_back(v); });
    subject.send(4);

    // Each subscriber first gets the value current when it subscribes, then every later send: a
    // gets 2, 3, 4 and b gets 3, 4.
    EXPECT_EQ(early, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(late, (std::vector<int>{3, 4}));
    EXPECT_EQ(subject.value(), 4);
}

TEST(PublishersTest, PublishedAnnouncesThenDeliversBeforeStoring)
{
    ObservableObject owner;
    Published<int> property(0, &owner.objectWillChange);
    std::vector<std::string> log;

    auto change =
        owner.objectWillChange.sink([&] { log.push_back(tagged("will change, holds ", property.get())); });
    // The publisher replays at subscription, which gives the first entry "0 while holding 0".
    auto values = property.publisher().sink(
        [&](int v) {
            log.push_back(joined({std::to_string(v), " while holding ", std::to_string(property.get())}));
        });
    property = 5;

    // On assigning 5, the owner's will-change notice comes first, then subscribers get 5 while the
    // property still holds 0; only then is 5 stored.
    EXPECT_EQ(log,
              (std::vector<std::string>{"0 while holding 0", "will change, holds 0", "5 while holding 0"}));
    EXPECT_EQ(property.get(), 5);

    // A subscriber that joins during a delivery receives the new value, not the old one.
    std::vector<int> joined;
    // The optional keeps the late subscription alive past the closure that creates it and makes
    // the join happen once.
    std::optional<AnyCancellable> lateSubscription;
    auto joiner = property.publisher().sink(
        [&](int v)
        {
            // Subscribing during delivery of 6 replays 6, the value being delivered, even though
            // it is not yet stored.
            if (v == 6 && !lateSubscription)
                lateSubscription = property.publisher().sink([&](int w) { joined.push_back(w); });
        });
    property = 6;
    EXPECT_EQ(joined, std::vector<int>{6});
}

TEST(PublishersTest, MapFilterAndCompactMapRunPerSubscriber)
{
    PassthroughSubject<int> subject;
    int mappings = 0;
    // map stores the transform, not its results, so each subscriber runs it separately: two
    // subscribers times two sends make four calls.
    auto doubled = subject.eraseToAnyPublisher().map(
        [&](int v)
        {
            ++mappings;
            return std::to_string(v * 2);
        });
    std::vector<std::string> a, b;
    std::vector<int> evens, present;
    auto sa = doubled.sink([&](const std::string& s) { a.push_back(s); });
    auto sb = doubled.sink([&](const std::string& s) { b.push_back(s); });
    auto se = subject.eraseToAnyPublisher()
                  .filter([](int v) { return v % 2 == 0; })
                  .sink([&](int v) { evens.push_back(v); });
    auto sp = subject.eraseToAnyPublisher()
                  .compactMap([](int v) { return v > 1 ? std::optional<int>(v * 10) : std::nullopt; })
                  .sink([&](int v) { present.push_back(v); });

    subject.send(1);
    subject.send(2);

    EXPECT_EQ(a, (std::vector<std::string>{"2", "4"}));
    EXPECT_EQ(b, a);
    EXPECT_EQ(mappings, 4);
    EXPECT_EQ(evens, std::vector<int>{2});
    EXPECT_EQ(present, std::vector<int>{20});
}

TEST(PublishersTest, EmptyAndDefaultPublishersNeverPublish)
{
    int calls = 0;
    auto a = emptyPublisher<int>().sink([&](int) { ++calls; });
    // A default AnyPublisher publishes nothing, even through a map stage.
    auto b = AnyPublisher<double>().map([](double d) { return d; }).sink([&](double) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(PublishersTest, CancelledOrDestroyedCancellablesEndTheirSubscription)
{
    PassthroughSubject<int> subject;
    int cancelledCalls = 0, destroyedCalls = 0, movedCalls = 0;
    auto cancelled = subject.sink([&](int) { ++cancelledCalls; });
    std::vector<AnyCancellable> stored;
    {
        auto scoped = subject.sink([&](int) { ++destroyedCalls; });
        // store moves the cancellable into the vector, so the subscription outlives this scope
        // while scoped ends with it.
        subject.sink([&](int) { ++movedCalls; }).store(stored);
        subject.send(1);
    }
    cancelled.cancel();
    // After cancel the object holds no subscription, so cancelling again or destroying it has
    // nothing left to end.
    EXPECT_FALSE(cancelled.holdsSubscription());
    subject.send(2);
    EXPECT_EQ(cancelledCalls, 1);
    EXPECT_EQ(destroyedCalls, 1);
    // Only the subscription moved into stored got both sends; the cancelled one and the scoped one
    // got only 1.
    EXPECT_EQ(movedCalls, 2);

    // Assigning over a cancellable ends the subscription it held.
    stored.front() = AnyCancellable();
    // The subscription ended when a default cancellable was assigned over it, so movedCalls stays
    // 2.
    subject.send(3);
    EXPECT_EQ(movedCalls, 2);
}

TEST(PublishersTest, SubscriberCanCancelItselfOrAnotherDuringDelivery)
{
    PassthroughSubject<int> subject;
    std::vector<std::string> log;
    AnyCancellable self, other;
    auto owned = std::make_shared<int>(42);
    std::weak_ptr<int> ownedWatch = owned;

    // The closure captures owned by value, which keeps the int alive while the subscription holds
    // the closure.
    self = subject.sink(
        [&, owned](int v)
        {
            log.push_back(joined({"self ", std::to_string(v), " ", std::to_string(*owned)}));
            self.cancel();
            // The running closure (and what it holds) stays alive until it returns.
            log.push_back(tagged("still ", *owned));
            other.cancel();
        });
    // From here the closure holds the only reference to 42.
    owned.reset();
    // other subscribes after self, so during each send self runs first and cancels other before
    // other's turn.
    other = subject.sink([&](int v) { log.push_back(tagged("other ", v)); });

    subject.send(1);
    // Once the self-cancelling closure returned, its copy of owned was released, so the int is
    // gone.
    EXPECT_TRUE(ownedWatch.expired());
    subject.send(2);

    // Nothing from the second send appears and other never ran, because both subscriptions ended
    // during the first delivery.
    EXPECT_EQ(log, (std::vector<std::string>{"self 1 42", "still 42"}));
}

TEST(PublishersTest, CancellablesOutliveTheirSubjectHarmlessly)
{
    auto subject = std::make_unique<PassthroughSubject<int>>();
    auto publisher = subject->eraseToAnyPublisher();
    auto captured = std::make_shared<int>(1);
    std::weak_ptr<int> watch = captured;
    // The closure holds the only remaining reference to the captured int after the reset below.
    auto subscription = subject->sink([captured](int) {});
    captured.reset();

    // Destroying the subject first shows that cancelling a subscription afterwards is harmless and
    // still frees the closure.
    subject.reset();
    subscription.cancel();
    EXPECT_TRUE(watch.expired());
    int calls = 0;
    // The erased publisher outlives its subject; subscribing to it then gives no values.
    auto late = publisher.sink([&](int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(PublishersTest, MessageThreadDeliveryPostsEachValueInOrderAfterThePublication)
{
    PassthroughSubject<int> subject;
    std::vector<int> received;
    // receiveOnMessageThread posts each value instead of calling the subscriber during send.
    auto subscription =
        subject.eraseToAnyPublisher().receiveOnMessageThread().sink([&](int v) { received.push_back(v); });

    subject.send(1);
    subject.send(2);
    // Both sends have returned, but nothing was delivered yet.
    EXPECT_TRUE(received.empty());
    // The queued deliveries run when pending message-thread work is pumped, in send order.
    kelvane::test::pumpPending();
    EXPECT_EQ(received, (std::vector<int>{1, 2}));
}

TEST(PublishersTest, QueuedMessageThreadDeliveriesAreVoidOnceTheSubscriberIsGone)
{
    PassthroughSubject<int> subject;
    int calls = 0;
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    {
        // The closure captures captured by value so its release can be watched after the scope
        // ends.
        auto subscription =
            subject.eraseToAnyPublisher().receiveOnMessageThread().sink([&calls, captured](int) { ++calls; });
        captured.reset();
        subject.send(1);
    }
    // The closure went with its subscription, before the queued value arrives.
    EXPECT_TRUE(watch.expired());
    // The queued value 1 finds its subscription gone and is dropped.
    kelvane::test::pumpPending();
    EXPECT_EQ(calls, 0);

    // Cancelling explicitly voids queued values too.
    auto subscription = subject.eraseToAnyPublisher().receiveOnMessageThread().sink([&](int) { ++calls; });
    subject.send(2);
    // Cancelling after the send but before the pump voids the queued value 2.
    subscription.cancel();
    kelvane::test::pumpPending();
    EXPECT_EQ(calls, 0);
}

TEST(PublishersTest, ValuesSentFromAnotherThreadArriveOnTheMessageThreadInOrder)
{
    constexpr int count = 500;
    PassthroughSubject<int> subject;
    std::vector<int> received;
    // Atomic because it is set inside deliveries and read by the test afterwards.
    std::atomic<bool> allOnMessageThread{true};
    auto subscription = subject.eraseToAnyPublisher()
                            .map([](int v) { return v + 1000; })
                            .receiveOnMessageThread()
                            .sink(
                                [&](int v)
                                {
                                    if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
                                        allOnMessageThread = false;
                                    received.push_back(v);
                                });

    std::thread sender(
        [&]
        {
            for (int i = 0; i < count; ++i)
                subject.send(i);
        });
    sender.join();
    // Values keep arriving while the message thread is pumped; ASSERT stops the test if pumpUntil
    // reports failure, so the index loop below never reads a short vector.
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return received.size() == count; }));

    EXPECT_TRUE(allOnMessageThread);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(received[static_cast<std::size_t>(i)], i + 1000);
}

// Checks that cancel() called on one thread while another thread is inside the subscriber returns
// only after that delivery finishes, and that the subscription gets no later values.
TEST(PublishersTest, CancelFromAnotherThreadWaitsForARunningDelivery)
{
    PassthroughSubject<int> subject;
    std::atomic<bool> inside{false}, cancelling{false}, release{false}, finished{false};
    std::atomic<bool> finishedWhenCancelReturned{false};
    std::atomic<int> calls{0};
    auto subscription = subject.sink(
        [&](int)
        {
            ++calls;
            inside = true;
            // Spins inside the delivery until the main thread releases it, so cancel is called
            // while this delivery runs.
            while (!release)
                std::this_thread::yield();
            finished = true;
        });

    std::thread sender([&] { subject.send(1); });
    while (!inside)
        std::this_thread::yield();
    std::thread canceller(
        [&]
        {
            cancelling = true;
            subscription.cancel();
            // Records whether the delivery had finished by the time cancel returned; true means
            // cancel waited for it.
            finishedWhenCancelReturned = finished.load();
        });
    while (!cancelling)
        std::this_thread::yield();
    // Gives the canceller time to block; the outcome never depends on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Lets the delivery finish, which allows the blocked cancel to return.
    release = true;
    canceller.join();
    sender.join();

    EXPECT_TRUE(finishedWhenCancelReturned);
    subject.send(2);
    // The second send after cancel reached no one, so the subscriber ran only once.
    EXPECT_EQ(calls, 1);
}

} // namespace
