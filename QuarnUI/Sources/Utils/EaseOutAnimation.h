#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace QuarnUI
{

// The ease-out timing curve (a cubic Bézier through (0, 0), (0, 0), (0.58, 1), (1, 1)):
// the share of the way covered after the given share of the time, both 0...1.
double easeOutProgress(double timeFraction);

// A number that glides to each new target along the ease-out curve, for handles and
// value bars that follow a parameter. The first target is taken at once, so a view
// shows its value without sliding in; with animations switched off every target is
// taken at once. Message thread only.
class EaseOutAnimation : private juce::Timer
{
public:
    // Called with every new displayed value, while gliding and on a jump.
    explicit EaseOutAnimation(std::function<void()> onChange, double durationSeconds = 0.1);

    // Starts a glide from what is displayed now to the target; the same target again
    // changes nothing.
    void setTarget(double newTarget);
    // Shows the target at once, without a glide.
    void jumpTo(double newTarget);

    double displayed() const noexcept { return current; }
    double target() const noexcept { return end; }
    bool isGliding() const noexcept { return isTimerRunning(); }

private:
    void timerCallback() override;

    std::function<void()> changed;
    double duration;
    double current = 0.0;
    double start = 0.0;
    double end = 0.0;
    double startTime = 0.0;
    bool hasValue = false;
};

} // namespace QuarnUI
