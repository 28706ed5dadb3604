#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace QuarnBasics
{

// Marks the types that travel on an event bus.
struct Event
{
};

// Delivers events to observers by the event's exact type. Observers are held
// weakly: once an observer object is gone its closure is no longer called.
// Used from one thread at a time.
class EventBus
{
public:
    // Calls block with every event of exactly type T dispatched while observer lives.
    // Adding the same observer again adds another call.
    template <typename T, typename Observer>
    requires std::derived_from<T, Event>
    void addObserver(const std::shared_ptr<Observer>& observer, std::function<void(const T&)> block)
    {
        observations.push_back(
            {std::weak_ptr<const void>(std::shared_ptr<const void>(observer)), std::type_index(typeid(T)),
             std::make_shared<const std::function<void(const void*)>>(
                 [typed = std::move(block)](const void* event) { typed(*static_cast<const T*>(event)); })});
    }

    // Keeps only the observations whose object still exists and is not this one.
    void removeObserver(const void* observer)
    {
        std::vector<Observation> kept;
        for (auto& observation : observations)
        {
            const auto object = observation.observer.lock();
            if (object != nullptr && object.get() != observer)
                kept.push_back(std::move(observation));
        }
        observations.swap(kept);
    }

    template <typename Observer> void removeObserver(const std::shared_ptr<Observer>& observer)
    {
        removeObserver(static_cast<const void*>(observer.get()));
    }

    // Calls, in the order they were added, the closures for type T of every observer
    // that still exists. Changes made by a closure take effect from the next dispatch.
    template <typename T>
    requires std::derived_from<T, Event>
    void dispatch(const T& event)
    {
        std::vector<std::shared_ptr<const std::function<void(const void*)>>> live;
        for (const auto& observation : observations)
            if (!observation.observer.expired() && observation.eventType == std::type_index(typeid(T)))
                live.push_back(observation.block);
        for (const auto& block : live)
            (*block)(&event);
    }

private:
    struct Observation
    {
        std::weak_ptr<const void> observer;
        std::type_index eventType;
        std::shared_ptr<const std::function<void(const void*)>> block;
    };

    std::vector<Observation> observations;
};

} // namespace QuarnBasics
