/*
 * A linear ramp state: current value, target, per-sample step and a countdown of samples still to
 * go. setTargetValue starts a ramp of rampLength samples from wherever the value is now, skip
 * advances it a block at a time, and once the countdown runs out the value lands exactly on the
 * target.
 */
#include "Engine/LinearSmoothedValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvane
{

void LinearSmoothedValue::reset(int rampLengthInSamples) noexcept
{
    rampLength = rampLengthInSamples;
    currentValue = targetValue;
    countdown = 0;
}

void LinearSmoothedValue::setTargetValue(float newTarget) noexcept
{
    if (approximatelyEqual(newTarget, targetValue))
        return;

    if (rampLength <= 0)
    {
        setCurrentAndTargetValue(newTarget);
        return;
    }

    targetValue = newTarget;
    countdown = rampLength;
    // Example: from 0 towards -6 over 1440 samples, the step is -6 / 1440, about -0.00417 per
    // sample.
    step = (targetValue - currentValue) / static_cast<float>(countdown);
}

void LinearSmoothedValue::setCurrentAndTargetValue(float newValue) noexcept
{
    currentValue = newValue;
    targetValue = newValue;
    countdown = 0;
}

float LinearSmoothedValue::skip(int numSamples) noexcept
{
    // Jumping straight to the target, rather than adding the step again, removes accumulated
    // rounding.
    if (numSamples >= countdown)
    {
        currentValue = targetValue;
        countdown = 0;
        return currentValue;
    }

    currentValue += step * static_cast<float>(numSamples);
    countdown -= numSamples;
    return currentValue;
}

bool LinearSmoothedValue::approximatelyEqual(float a, float b) noexcept
{
    // A NaN compares unequal even to itself, so a NaN target is always treated as new.
    if (!(std::isfinite(a) && std::isfinite(b)))
        return a == b;

    const auto difference = std::abs(a - b);
    return difference <= std::numeric_limits<float>::min()
           || difference <= std::numeric_limits<float>::epsilon() * std::max(std::abs(a), std::abs(b));
}

} // namespace kelvane
