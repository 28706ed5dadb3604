#pragma once

#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <memory>

namespace QuarnUI
{

// Subscribes one member function of an object that it holds weakly: a value
// delivered after the object is gone reaches nothing.
template <typename T, typename Owner>
[[nodiscard]] QuarnBasics::AnyCancellable sinkWeakly(const QuarnBasics::AnyPublisher<T>& publisher,
                                                     std::weak_ptr<Owner> owner,
                                                     void (Owner::*receive)(const T&))
{
    return publisher.sink(
        [owner = std::move(owner), receive](const T& value)
        {
            if (auto self = owner.lock())
                ((*self).*receive)(value);
        });
}

} // namespace QuarnUI
