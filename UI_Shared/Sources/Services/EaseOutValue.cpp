#include "UI_Shared/Sources/Services/EaseOutValue.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace UI_Shared
{

AnimationClock systemAnimationClock()
{
    return [] { return juce::Time::getMillisecondCounterHiRes() / 1000.0; };
}

double easeOut(double timeFraction)
{
    if (timeFraction <= 0.0)
        return 0.0;
    if (timeFraction >= 1.0)
        return 1.0;
    const auto t = timeFraction;
    // x(s) = 3(1-s)s^2 * 0.58 + s^3 rises monotonically: bisect for s, then y(s).
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 40; ++i)
    {
        const auto s = (lo + hi) / 2;
        const auto x = 3 * (1 - s) * s * s * 0.58 + s * s * s;
        (x < t ? lo : hi) = s;
    }
    const auto s = (lo + hi) / 2;
    // y(s) with the control points (0, 0) and (0.58, 1).
    return 3 * (1 - s) * s * s + s * s * s;
}

void EaseOutValue::setTarget(double target, double now, double duration)
{
    if (target == to)
        return;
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
    return from + (to - from) * easeOut((now - start) / length);
}

} // namespace UI_Shared
