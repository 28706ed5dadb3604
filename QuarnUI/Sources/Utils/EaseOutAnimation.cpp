#include "QuarnUI/Sources/Utils/EaseOutAnimation.h"

#include "QuarnUI/Sources/Animation/Animations.h"

#include <algorithm>
#include <cmath>

namespace QuarnUI
{

namespace
{
constexpr double controlX = 0.58;

// One coordinate of the Bézier with end points 0 and 1 and control points a and b.
double bezier(double a, double b, double s)
{
    const double r = 1.0 - s;
    return 3.0 * r * r * s * a + 3.0 * r * s * s * b + s * s * s;
}

double bezierSlope(double a, double b, double s)
{
    const double r = 1.0 - s;
    return 3.0 * r * r * a + 6.0 * r * s * (b - a) + 3.0 * s * s * (1.0 - b);
}
} // namespace

double easeOutProgress(double timeFraction)
{
    const double t = std::clamp(timeFraction, 0.0, 1.0);
    if (t <= 0.0 || t >= 1.0)
        return t;

    // Find the curve parameter whose x is t (x grows monotonically), then read y there.
    double lo = 0.0, hi = 1.0, s = t;
    for (int i = 0; i < 32; ++i)
    {
        const double x = bezier(0.0, controlX, s) - t;
        if (std::abs(x) < 1e-9)
            break;
        (x > 0.0 ? hi : lo) = s;
        const double slope = bezierSlope(0.0, controlX, s);
        const double next = slope > 1e-9 ? s - x / slope : 0.5 * (lo + hi);
        s = (next > lo && next < hi) ? next : 0.5 * (lo + hi);
    }
    return bezier(0.0, 1.0, s);
}

EaseOutAnimation::EaseOutAnimation(std::function<void()> onChange, double durationSeconds)
    : changed(std::move(onChange)), duration(durationSeconds)
{
}

void EaseOutAnimation::setTarget(double newTarget)
{
    // With animations off (tests), or before anything is shown, values jump.
    if (!hasValue || Animations::duration(duration) <= 0.0)
    {
        jumpTo(newTarget);
        return;
    }
    if (newTarget == end)
        return;

    start = current;
    end = newTarget;
    startTime = juce::Time::getMillisecondCounterHiRes();
    if (!isTimerRunning())
        startTimerHz(60);
}

void EaseOutAnimation::jumpTo(double newTarget)
{
    stopTimer();
    hasValue = true;
    start = end = current = newTarget;
    if (changed)
        changed();
}

void EaseOutAnimation::timerCallback()
{
    const double elapsed = (juce::Time::getMillisecondCounterHiRes() - startTime) / 1000.0;
    const double fraction = elapsed / duration;
    if (fraction >= 1.0)
    {
        stopTimer();
        current = end;
    }
    else
    {
        current = start + (end - start) * easeOutProgress(fraction);
    }
    if (changed)
        changed();
}

} // namespace QuarnUI
