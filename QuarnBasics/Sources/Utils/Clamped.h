#pragma once

#include "Platform/Precondition.h"

#include <algorithm>

namespace QuarnBasics
{

// A closed range lowerBound...upperBound.
template <typename T> struct ClosedRange
{
    ClosedRange(T lower, T upper) : lowerBound(lower), upperBound(upper)
    {
        KELVANE_PRECONDITION(!(upper < lower), "a range cannot end below its start");
    }

    bool contains(const T& value) const { return !(value < lowerBound) && !(upperBound < value); }

    T lowerBound;
    T upperBound;
};

// The value raised to the lower bound and lowered to the upper bound.
template <typename T> T clamped(const T& value, const ClosedRange<T>& limits)
{
    return std::min(std::max(value, limits.lowerBound), limits.upperBound);
}

// A value that stays within its limits: every assignment is clamped to them.
template <typename T> class Clamped
{
public:
    Clamped(T wrappedValue, ClosedRange<T> limitsToKeep) : value(wrappedValue), limits(limitsToKeep)
    {
        KELVANE_PRECONDITION(limits.contains(value), "the initial value must lie within the limits");
    }

    const T& wrappedValue() const noexcept { return value; }
    operator const T&() const noexcept { return value; }

    void setWrappedValue(const T& newValue) { value = clamped(newValue, limits); }

    Clamped& operator=(const T& newValue)
    {
        setWrappedValue(newValue);
        return *this;
    }

    // An in-place change, clamped like any assignment.
    template <typename F> void modify(F&& change)
    {
        T copy = value;
        change(copy);
        setWrappedValue(copy);
    }

    const ClosedRange<T>& getLimits() const noexcept { return limits; }

private:
    T value;
    ClosedRange<T> limits;
};

} // namespace QuarnBasics
