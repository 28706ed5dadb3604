#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// Publish and subscribe for the interface: subjects, a value holder that replays
// its value, type-erased publishers with map/filter and message-thread delivery,
// a change signal for observable objects, and cancellables.
//
// Delivery rules:
// - A subject delivers synchronously on the sending thread, to its subscribers in
//   the order they subscribed. Sends to one subject are serialised.
// - A subscription ends when its cancellable is cancelled or destroyed, also from
//   inside one of its own deliveries. Once cancel() has returned, the subscriber's
//   closure is not running on any other thread and is never called again; it is
//   released after the delivery that cancelled it returns.
// - Cancelling waits for a delivery of the same subscription that runs on another
//   thread: never cancel while holding a lock that such a delivery takes.
// - A subscriber's closure lives until its subscription ends. A subject may go
//   first: later subscriptions to it then receive nothing. Don't destroy a subject
//   from inside its own delivery.
namespace QuarnBasics
{

// The value of a signal that carries nothing, such as objectWillChange.
struct Void
{
    friend constexpr bool operator==(Void, Void) noexcept { return true; }
};

// Owns one subscription and ends it when cancelled, reassigned or destroyed.
class AnyCancellable
{
public:
    AnyCancellable() noexcept = default;

    explicit AnyCancellable(std::function<void()> cancelAction) noexcept : action(std::move(cancelAction)) {}

    AnyCancellable(AnyCancellable&& other) noexcept : action(std::exchange(other.action, nullptr)) {}

    AnyCancellable& operator=(AnyCancellable&& other) noexcept
    {
        if (this != &other)
        {
            cancel();
            action = std::exchange(other.action, nullptr);
        }
        return *this;
    }

    AnyCancellable(const AnyCancellable&) = delete;
    AnyCancellable& operator=(const AnyCancellable&) = delete;

    ~AnyCancellable() { cancel(); }

    void cancel()
    {
        // Taken out first, so that a cancel reached again from inside the action does nothing.
        if (auto pending = std::exchange(action, nullptr))
            pending();
    }

    // Whether this still holds a subscription that cancel() would end.
    bool holdsSubscription() const noexcept { return action != nullptr; }

    // Moves the subscription into a collection of subscriptions that live together.
    void store(std::vector<AnyCancellable>& cancellables) && { cancellables.push_back(std::move(*this)); }

private:
    std::function<void()> action;
};

template <typename T> class AnyPublisher;

namespace detail
{

// The end of one subscription chain: calls the subscriber's closure while the
// subscription is active. See the delivery rules at the top of this file.
template <typename T> class Receiver
{
public:
    using Closure = std::function<void(const T&)>;

    explicit Receiver(Closure closure) : receive(std::move(closure)) {}

    void deliver(const T& value)
    {
        Closure finished;
        {
            const std::lock_guard lock(mutex);
            if (!active)
                return;
            ++depth;
            receive(value);
            --depth;
            if (!active && depth == 0)
                finished = std::exchange(receive, nullptr);
        }
        // `finished` (and whatever it captured) goes here, outside the lock.
    }

    void cancel()
    {
        Closure finished;
        {
            const std::lock_guard lock(mutex);
            active = false;
            // A closure that cancels its own subscription is still running: release it when it returns.
            if (depth == 0)
                finished = std::exchange(receive, nullptr);
        }
    }

private:
    std::recursive_mutex mutex;
    bool active = true;
    int depth = 0;
    Closure receive;
};

template <typename T, typename F> std::function<void(const T&)> adaptClosure(F&& closure)
{
    if constexpr (std::is_invocable_v<std::decay_t<F>&, const T&>)
    {
        return std::function<void(const T&)>(std::forward<F>(closure));
    }
    else
    {
        static_assert(std::is_invocable_v<std::decay_t<F>&>,
                      "a subscriber takes the published value, or nothing");
        return [fn = std::forward<F>(closure)](const T&) mutable { fn(); };
    }
}

// The shared state of a subject: its subscribers and, for replaying subjects, the value
// that a new subscriber receives first.
template <typename T> class SubjectCore : public std::enable_shared_from_this<SubjectCore<T>>
{
public:
    using Downstream = std::function<void(const T&)>;

    explicit SubjectCore(std::optional<T> replayValue = std::nullopt) : current(std::move(replayValue)) {}

    AnyCancellable attach(Downstream downstream)
    {
        auto entry = std::make_shared<const Downstream>(std::move(downstream));
        const std::lock_guard delivering(deliveryMutex);
        std::optional<T> replay;
        std::uint64_t id = 0;
        {
            const std::lock_guard lock(listMutex);
            if (finished)
                return {};
            id = ++lastId;
            entries.push_back({id, entry});
            replay = current;
        }
        if (replay.has_value())
            (*entry)(*replay);

        std::weak_ptr<SubjectCore> weakCore = this->shared_from_this();
        return AnyCancellable(
            [weakCore, id]
            {
                if (auto core = weakCore.lock())
                    core->remove(id);
            });
    }

    void send(const T& value)
    {
        const std::lock_guard delivering(deliveryMutex);
        std::vector<std::shared_ptr<const Downstream>> snapshot;
        {
            const std::lock_guard lock(listMutex);
            if (finished)
                return;
            if (current.has_value())
                current = value;
            snapshot.reserve(entries.size());
            for (const auto& e : entries)
                snapshot.push_back(e.downstream);
        }
        // Subscribers added by a delivery wait for the next send; cancelled ones are
        // skipped by their own receiver.
        for (const auto& downstream : snapshot)
            (*downstream)(value);
    }

    std::optional<T> currentValue() const
    {
        const std::lock_guard lock(listMutex);
        return current;
    }

    void finish()
    {
        std::vector<Entry> released;
        {
            const std::lock_guard lock(listMutex);
            finished = true;
            released.swap(entries);
        }
    }

private:
    struct Entry
    {
        std::uint64_t id;
        std::shared_ptr<const Downstream> downstream;
    };

    void remove(std::uint64_t id)
    {
        std::shared_ptr<const Downstream> released;
        {
            const std::lock_guard lock(listMutex);
            for (auto it = entries.begin(); it != entries.end(); ++it)
            {
                if (it->id == id)
                {
                    released = std::move(it->downstream);
                    entries.erase(it);
                    break;
                }
            }
        }
    }

    std::recursive_mutex deliveryMutex;
    mutable std::mutex listMutex;
    std::vector<Entry> entries;
    std::optional<T> current;
    std::uint64_t lastId = 0;
    bool finished = false;
};

template <typename T>
std::function<AnyCancellable(std::function<void(const T&)>)> attachTo(std::shared_ptr<SubjectCore<T>> core)
{
    return [core = std::move(core)](std::function<void(const T&)> downstream)
    { return core->attach(std::move(downstream)); };
}

} // namespace detail

// A stream of values of type T that never fails, whatever produces it.
// Copies share the source; every subscriber gets its own chain of operators.
template <typename T> class AnyPublisher
{
public:
    using Output = T;
    using Downstream = std::function<void(const T&)>;
    using Attach = std::function<AnyCancellable(Downstream)>;

    // A publisher that never publishes.
    AnyPublisher() : AnyPublisher([](Downstream) { return AnyCancellable(); }) {}

    explicit AnyPublisher(Attach attachFunction)
        : attach(std::make_shared<const Attach>(std::move(attachFunction)))
    {
    }

    // Calls the closure with every value (or with nothing, for a closure without
    // parameters) until the returned cancellable ends the subscription.
    template <typename F> [[nodiscard]] AnyCancellable sink(F&& receiveValue) const
    {
        auto receiver =
            std::make_shared<detail::Receiver<T>>(detail::adaptClosure<T>(std::forward<F>(receiveValue)));
        auto upstream = std::make_shared<AnyCancellable>(
            (*attach)([receiver](const T& value) { receiver->deliver(value); }));
        return AnyCancellable(
            [receiver, upstream]
            {
                receiver->cancel();
                upstream->cancel();
            });
    }

    // Each value transformed, on the thread that publishes it, once per subscriber.
    template <typename F>
    auto map(F transform) const -> AnyPublisher<std::decay_t<std::invoke_result_t<F&, const T&>>>
    {
        using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
        return AnyPublisher<U>(
            [source = attach, transform](std::function<void(const U&)> downstream)
            {
                return (*source)([transform, downstream = std::move(downstream)](const T& value) mutable
                                 { downstream(transform(value)); });
            });
    }

    // Only the values for which the predicate holds.
    template <typename F> AnyPublisher<T> filter(F predicate) const
    {
        return AnyPublisher<T>(
            [source = attach, predicate](Downstream downstream)
            {
                return (*source)(
                    [predicate, downstream = std::move(downstream)](const T& value) mutable
                    {
                        if (predicate(value))
                            downstream(value);
                    });
            });
    }

    // Each value transformed into an optional; absent results are skipped.
    template <typename F>
    auto compactMap(F transform) const
        -> AnyPublisher<typename std::decay_t<std::invoke_result_t<F&, const T&>>::value_type>
    {
        using U = typename std::decay_t<std::invoke_result_t<F&, const T&>>::value_type;
        return AnyPublisher<U>(
            [source = attach, transform](std::function<void(const U&)> downstream)
            {
                return (*source)(
                    [transform, downstream = std::move(downstream)](const T& value) mutable
                    {
                        if (auto result = transform(value))
                            downstream(*result);
                    });
            });
    }

    // Every value delivered on the message thread, one posted message per value, in
    // the order published, and never within the publication itself. Messages still
    // queued when the subscription ends deliver nothing.
    AnyPublisher<T> receiveOnMessageThread() const
    {
        return AnyPublisher<T>(
            [source = attach](Downstream downstream)
            {
                auto gate = std::make_shared<detail::Receiver<T>>(std::move(downstream));
                auto upstream = std::make_shared<AnyCancellable>(
                    (*source)([gate](const T& value)
                              { juce::MessageManager::callAsync([gate, value] { gate->deliver(value); }); }));
                return AnyCancellable(
                    [gate, upstream]
                    {
                        gate->cancel();
                        upstream->cancel();
                    });
            });
    }

    AnyPublisher<T> eraseToAnyPublisher() const { return *this; }

private:
    template <typename> friend class AnyPublisher;

    std::shared_ptr<const Attach> attach;
};

// A publisher that publishes nothing.
template <typename T> AnyPublisher<T> emptyPublisher()
{
    return AnyPublisher<T>();
}

// Delivers every sent value to the subscribers present at the time; keeps no value.
template <typename T> class PassthroughSubject
{
public:
    PassthroughSubject() = default;
    PassthroughSubject(const PassthroughSubject&) = delete;
    PassthroughSubject& operator=(const PassthroughSubject&) = delete;
    ~PassthroughSubject() { core->finish(); }

    void send(const T& value)
    {
        auto keepAlive = core;
        keepAlive->send(value);
    }

    AnyPublisher<T> eraseToAnyPublisher() const { return AnyPublisher<T>(detail::attachTo(core)); }

    template <typename F> [[nodiscard]] AnyCancellable sink(F&& receiveValue) const
    {
        return eraseToAnyPublisher().sink(std::forward<F>(receiveValue));
    }

private:
    std::shared_ptr<detail::SubjectCore<T>> core = std::make_shared<detail::SubjectCore<T>>();
};

// Holds a value; a new subscriber receives it at once, then every value sent later.
// A sent value is stored before it is delivered.
template <typename T> class CurrentValueSubject
{
public:
    explicit CurrentValueSubject(T initialValue)
        : core(std::make_shared<detail::SubjectCore<T>>(std::optional<T>(std::move(initialValue))))
    {
    }
    CurrentValueSubject(const CurrentValueSubject&) = delete;
    CurrentValueSubject& operator=(const CurrentValueSubject&) = delete;
    ~CurrentValueSubject() { core->finish(); }

    T value() const { return *core->currentValue(); }

    void send(const T& newValue)
    {
        auto keepAlive = core;
        keepAlive->send(newValue);
    }

    AnyPublisher<T> eraseToAnyPublisher() const { return AnyPublisher<T>(detail::attachTo(core)); }

    template <typename F> [[nodiscard]] AnyCancellable sink(F&& receiveValue) const
    {
        return eraseToAnyPublisher().sink(std::forward<F>(receiveValue));
    }

private:
    std::shared_ptr<detail::SubjectCore<T>> core;
};

// The change signal of an observable object: sent just before the object changes.
class ObservableObjectPublisher : public PassthroughSubject<Void>
{
public:
    using PassthroughSubject<Void>::send;
    void send() { PassthroughSubject<Void>::send(Void{}); }
};

// The base of every object that views observe: they read it again after each
// announcement of objectWillChange.
class ObservableObject
{
public:
    ObservableObject() = default;
    ObservableObject(const ObservableObject&) = delete;
    ObservableObject& operator=(const ObservableObject&) = delete;
    virtual ~ObservableObject() = default;

    ObservableObjectPublisher objectWillChange;
};

// A published property of an observable object. Setting it announces the owner's
// change, then delivers the new value to subscribers, then stores it: while they
// handle the value, get() still returns the previous one. Its publisher replays the
// current value to a new subscriber. Used on its owner's thread.
template <typename T> class Published
{
public:
    explicit Published(T initialValue, ObservableObjectPublisher* changeAnnouncer = nullptr)
        : value(initialValue), subject(std::move(initialValue)), announcer(changeAnnouncer)
    {
    }

    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const noexcept { return value; }
    operator const T&() const noexcept { return value; }

    void set(T newValue)
    {
        if (announcer != nullptr)
            announcer->send();
        subject.send(newValue);
        value = std::move(newValue);
    }

    Published& operator=(T newValue)
    {
        set(std::move(newValue));
        return *this;
    }

    AnyPublisher<T> publisher() const { return subject.eraseToAnyPublisher(); }

private:
    T value;
    CurrentValueSubject<T> subject;
    ObservableObjectPublisher* announcer;
};

} // namespace QuarnBasics
