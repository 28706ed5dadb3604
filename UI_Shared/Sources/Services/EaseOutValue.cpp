/*
 * Supplies animation time and eased values. ScopedAnimationClock objects form a stack through
 * `previous` that overrides what systemAnimationClock() reports, and EaseOutValue eases between
 * `from` and `to` on whatever time it is given.
 */
#include "UI_Shared/Sources/Services/EaseOutValue.h"

#include "QuarnUI/Sources/Utils/EaseOutAnimation.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace UI_Shared
{

namespace
{
// The top of the stack. Each destructor restores its predecessor, so scoped clocks must end in the
// reverse order of their creation.
const ScopedAnimationClock* innermost = nullptr;
}

AnimationClock systemAnimationClock()
{
    return []
    {
        // The scope is checked on every call, so a clock obtained earlier still follows a scope
        // opened later.
        if (const auto* scoped = ScopedAnimationClock::current())
            return scoped->now();
        return juce::Time::getMillisecondCounterHiRes() / 1000.0;
    };
}

ScopedAnimationClock::ScopedAnimationClock(AnimationClock c) : clock(std::move(c)), previous(innermost)
{
    innermost = this;
}

ScopedAnimationClock::~ScopedAnimationClock()
{
    innermost = previous;
}

const ScopedAnimationClock* ScopedAnimationClock::current() noexcept
{
    return innermost;
}

void EaseOutValue::setTarget(double target, double now, double duration)
{
    if (target == to)
        return;
    // Starting from the eased value at `now`, rather than from the old `from`, keeps a retarget in
    // mid-move free of jumps.
    from = valueAt(now);
    to = target;
    start = now;
    length = std::max(0.0, duration);
}

void EaseOutValue::setImmediately(double value)
{
    from = to = value;
    length = 0.0;
}

double EaseOutValue::valueAt(double now) const
{
    if (length <= 0.0 || now >= start + length)
        return to;
    if (now <= start)
        return from;
    return from + (to - from) * QuarnUI::easeOutProgress((now - start) / length);
}

} // namespace UI_Shared
