#pragma once

#include "QuarnUI/Sources/Utils/AnimationSourceBufferProvider.h"
#include "QuarnUI/Sources/Utils/BufferAnimator.h"
#include "QuarnUI/Sources/Utils/CurrentTime.h"

#include <memory>
#include <vector>

namespace QuarnUI
{

// Fall-back: each element jumps up at once to any higher input and falls
// linearly at returnSpeedPerSec decibels per second towards the latest input.
//
// Not safe for concurrent use: values, counts and reads of current() all come
// on one thread (the message thread in the interface). The subscriptions hold
// the animator weakly; a delivery after release does nothing.
class ReturnMotionAnimator : public BufferAnimator, public std::enable_shared_from_this<ReturnMotionAnimator>
{
public:
    // A negative initial count is a programming error.
    static std::shared_ptr<ReturnMotionAnimator>
    create(const AnimationSourceBufferProvider& sourceProvider, float initialValue, float returnSpeedPerSec,
           CurrentTimeProvider currentTimeProvider = getCurrentTime);

    ReturnMotionAnimator(const ReturnMotionAnimator&) = delete;
    ReturnMotionAnimator& operator=(const ReturnMotionAnimator&) = delete;

    // Per element, the larger of the latest input and the value at the last
    // update fallen by the time since then.
    std::vector<float> current() const override;
    // The animated values stored by each update (the curve just before the new
    // input), and the initial values at each reset. No replay to new subscribers.
    QuarnBasics::AnyPublisher<std::vector<float>> updatePublisher() const override;

    float returnSpeedPerSec() const noexcept { return speed; }
    void setReturnSpeedPerSec(float decibelsPerSecond) noexcept { speed = decibelsPerSecond; }

private:
    ReturnMotionAnimator(QuarnBasics::Int initialCount, float initialValue, float returnSpeedPerSec,
                         CurrentTimeProvider currentTimeProvider);

    void subscribe(const AnimationSourceBufferProvider& sourceProvider);
    std::vector<float> getAnimatedBuffer() const;
    void receiveValues(const std::vector<float>& values);
    void receiveCount(const QuarnBasics::Int& count);
    void resetTo(std::size_t count);

    float speed;
    std::vector<float> rawBufferAtLastUpdate;
    std::vector<float> animatedBufferAtLastUpdate;
    double lastUpdateTime = 0.0;
    CurrentTimeProvider clock;
    QuarnBasics::PassthroughSubject<std::vector<float>> animatedUpdates;
    float initialValue;
    QuarnBasics::AnyCancellable cancellable1;
    QuarnBasics::AnyCancellable cancellable2;
};

} // namespace QuarnUI
