#pragma once

#include "QuarnUI/Sources/Utils/AnimationSourceBufferProvider.h"
#include "QuarnUI/Sources/Utils/BufferAnimator.h"
#include "QuarnUI/Sources/Utils/CurrentTime.h"

#include <memory>
#include <vector>

namespace QuarnUI
{

// One held value and the clock reading when it was taken.
struct HoldedItem
{
    float value;
    double time;

    friend bool operator==(const HoldedItem&, const HoldedItem&) = default;
};

// Peak hold: each element keeps its largest recent input for peakHoldTimeSec
// seconds (an input at or above it restarts the hold), then takes the next
// input whatever it is.
//
// Not safe for concurrent use; the subscriptions hold the animator weakly.
class HoldAnimator : public BufferAnimator, public std::enable_shared_from_this<HoldAnimator>
{
public:
    // A negative initial count is a programming error.
    static std::shared_ptr<HoldAnimator> create(const AnimationSourceBufferProvider& sourceProvider,
                                                float initialValue, double peakHoldTimeSec,
                                                CurrentTimeProvider currentTimeProvider = getCurrentTime);

    HoldAnimator(const HoldAnimator&) = delete;
    HoldAnimator& operator=(const HoldAnimator&) = delete;

    // The held values.
    std::vector<float> current() const override;
    // The held values: at once to a new subscriber, then after every change of
    // the held list (a reset is one change, each replaced item another), on the
    // thread that made it.
    QuarnBasics::AnyPublisher<std::vector<float>> updatePublisher() const override;

    const std::vector<HoldedItem>& holded() const noexcept { return items; }

    double peakHoldTimeSec() const noexcept { return holdTime; }
    void setPeakHoldTimeSec(double seconds) noexcept { holdTime = seconds; }

private:
    HoldAnimator(QuarnBasics::Int initialCount, float initialValue, double peakHoldTimeSec,
                 CurrentTimeProvider currentTimeProvider);

    void subscribe(const AnimationSourceBufferProvider& sourceProvider);
    void receiveValues(const std::vector<float>& values);
    void receiveCount(const QuarnBasics::Int& count);
    void resetBuffers(std::size_t newBufferLength);
    std::vector<float> heldValues() const;

    double holdTime;
    std::vector<HoldedItem> items;
    CurrentTimeProvider clock;
    float initialValue;
    QuarnBasics::CurrentValueSubject<std::vector<float>> published{{}};
    QuarnBasics::AnyCancellable cancellable1;
    QuarnBasics::AnyCancellable cancellable2;
};

} // namespace QuarnUI
