#pragma once

#include "Platform/VectorOperations.h"

#include <concepts>
#include <vector>

namespace QuarnBasics
{

// A linear map from one range onto another. Either range may run downwards. It
// does not clip: callers clip first.
template <std::floating_point T> class Rescale
{
public:
    struct Domain
    {
        T lowerBound;
        T upperBound;
    };

    Rescale(Domain from, Domain to) : fromDomain(from), toDomain(to) {}

    // Where x lies in the from-range, 0 at its lower bound and 1 at its upper bound.
    T uninterpolate(T x) const { return (x - fromDomain.lowerBound) / span(); }

    // The point t of the way along the to-range.
    T interpolate(T t) const { return toDomain.lowerBound * (T(1) - t) + toDomain.upperBound * t; }

    T rescale(T x) const { return interpolate(uninterpolate(x)); }

    std::vector<float> uninterpolate(const std::vector<float>& values) const
    {
        std::vector<float> result(values.size());
        const auto n = values.size();
        vdsp::vsadd(values.data(), -static_cast<float>(fromDomain.lowerBound), result.data(), n);
        vdsp::vsmul(result.data(), 1.0f / static_cast<float>(span()), result.data(), n);
        return result;
    }

    std::vector<float> interpolate(const std::vector<float>& values) const
    {
        const auto n = values.size();
        std::vector<float> result(n);
        // (1 - t) * c, then + t * d.
        vdsp::vsmul(values.data(), -1.0f, result.data(), n);
        vdsp::vsadd(result.data(), 1.0f, result.data(), n);
        vdsp::vsmul(result.data(), static_cast<float>(toDomain.lowerBound), result.data(), n);
        vdsp::vsma(values.data(), static_cast<float>(toDomain.upperBound), result.data(), result.data(), n);
        return result;
    }

    std::vector<float> rescale(const std::vector<float>& values) const
    {
        return interpolate(uninterpolate(values));
    }

    Domain fromDomain;
    Domain toDomain;

private:
    // The from-range's length; for an empty range, 1 / its bound instead.
    T span() const
    {
        const T length = fromDomain.upperBound - fromDomain.lowerBound;
        return length == T(0) ? T(1) / fromDomain.upperBound : length;
    }
};

} // namespace QuarnBasics
