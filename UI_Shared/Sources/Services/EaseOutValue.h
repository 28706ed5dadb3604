#pragma once

#include <functional>

namespace UI_Shared
{

// Seconds on a monotonic clock; views take one so tests can move time by hand.
using AnimationClock = std::function<double()>;

// The process uptime in seconds.
AnimationClock systemAnimationClock();

// A value that moves to each new target over a fixed duration with the toolkit's
// ease-out curve (QuarnUI::easeOutProgress), starting from wherever it is at that moment.
class EaseOutValue
{
public:
    explicit EaseOutValue(double initialValue = 0.0) : from(initialValue), to(initialValue) {}

    // A target equal to the current one changes nothing, so a running move goes on.
    void setTarget(double target, double now, double duration);
    // Jumps there at once.
    void setImmediately(double value);

    double valueAt(double now) const;
    double target() const noexcept { return to; }
    bool isMoving(double now) const noexcept { return now < start + length && from != to; }

private:
    double from, to;
    double start = 0.0, length = 0.0;
};

} // namespace UI_Shared
