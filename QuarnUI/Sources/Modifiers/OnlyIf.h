#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace QuarnUI
{

// The transformed value when the condition holds, the value unchanged
// otherwise. Evaluate it each time the view is built. When the transform
// gives another type, the result holds either branch.
template <typename Value, typename Transform> auto onlyIf(Value value, bool condition, Transform&& transform)
{
    using Transformed = std::decay_t<std::invoke_result_t<Transform, Value>>;
    if constexpr (std::is_same_v<Transformed, Value>)
        return condition ? std::forward<Transform>(transform)(std::move(value)) : std::move(value);
    else
    {
        using Either = std::variant<Transformed, Value>;
        return condition
                   ? Either(std::in_place_index<0>, std::forward<Transform>(transform)(std::move(value)))
                   : Either(std::in_place_index<1>, std::move(value));
    }
}

} // namespace QuarnUI
