#pragma once

#include <functional>

namespace UI_Shared
{

// Seconds on a monotonic clock; views take one so tests can move time by hand.
using AnimationClock = std::function<double()>;

// The process uptime in seconds, or while a ScopedAnimationClock lives, its time.
AnimationClock systemAnimationClock();

// Stands in for the system clock of every view animating on systemAnimationClock(),
// so a whole window's animations can be stepped by hand. Message thread only.
class ScopedAnimationClock
{
public:
    explicit ScopedAnimationClock(AnimationClock clock);
    ~ScopedAnimationClock();
    ScopedAnimationClock(const ScopedAnimationClock&) = delete;
    ScopedAnimationClock& operator=(const ScopedAnimationClock&) = delete;

    // The innermost living one, or none.
    static const ScopedAnimationClock* current() noexcept;
    double now() const { return clock(); }

private:
    AnimationClock clock;
    const ScopedAnimationClock* previous;
};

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
