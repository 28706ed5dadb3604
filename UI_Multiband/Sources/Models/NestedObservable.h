#pragma once

#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <memory>
#include <utility>

namespace UI_Multiband
{

// A published property of an observable object that holds another observable
// object: once read, every change announced by the held object is announced by
// the owner too, so a view that observes the owner reads it again. The
// forwarding starts at the first read and follows a replacement from the next
// read on. Used on the owner's thread (the message thread).
template <typename T> class NestedObservable
{
public:
    NestedObservable(std::shared_ptr<T> initial, QuarnBasics::ObservableObjectPublisher& ownerAnnouncer)
        : object(std::move(initial)), announcer(&ownerAnnouncer)
    {
    }

    NestedObservable(const NestedObservable&) = delete;
    NestedObservable& operator=(const NestedObservable&) = delete;

    const std::shared_ptr<T>& get() const
    {
        if (object != nullptr && !forwarding.holdsSubscription())
            forwarding = object->objectWillChange.sink([owner = announcer] { owner->send(); });
        return object;
    }

    // Announces the owner's change, then holds the replacement.
    void set(std::shared_ptr<T> replacement)
    {
        announcer->send();
        forwarding.cancel();
        object = std::move(replacement);
    }

    bool isForwarding() const noexcept { return forwarding.holdsSubscription(); }

private:
    std::shared_ptr<T> object;
    QuarnBasics::ObservableObjectPublisher* announcer;
    mutable QuarnBasics::AnyCancellable forwarding;
};

} // namespace UI_Multiband
