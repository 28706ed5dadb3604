/*
 * Each element falls linearly from its value at the last update, at speed per second, but never
 * below the latest input; current() works this out on every read from the two stored buffers and
 * the time of the last update, so nothing runs between inputs. create builds the animator and only
 * then subscribes, since the weak sinks need shared ownership already in place. An input freezes
 * the fallen curve as the new base and stores the input as the new floor. A count message, or an
 * input of a different length, resets both buffers to the initial value and publishes them.
 */
#include "QuarnUI/Sources/Utils/ReturnMotionAnimator.h"

#include "Platform/Precondition.h"
#include "Platform/VectorOperations.h"
#include "QuarnUI/Sources/Utils/WeakSink.h"

namespace QuarnUI
{

std::shared_ptr<ReturnMotionAnimator>
ReturnMotionAnimator::create(const AnimationSourceBufferProvider& sourceProvider, float initialValue,
                             float returnSpeedPerSec, CurrentTimeProvider currentTimeProvider)
{
    std::shared_ptr<ReturnMotionAnimator> animator(new ReturnMotionAnimator(
        sourceProvider.initialCount, initialValue, returnSpeedPerSec, std::move(currentTimeProvider)));
    // weak_from_this() is empty until a shared_ptr owns the object, so subscribing inside the
    // constructor would give sinks that never deliver.
    animator->subscribe(sourceProvider);
    return animator;
}

ReturnMotionAnimator::ReturnMotionAnimator(QuarnBasics::Int initialCount, float initialValueToUse,
                                           float returnSpeedPerSec, CurrentTimeProvider currentTimeProvider)
    : speed(returnSpeedPerSec), clock(std::move(currentTimeProvider)), initialValue(initialValueToUse)
{
    KELVANE_PRECONDITION(clock != nullptr, "an animator needs a clock");
    KELVANE_PRECONDITION(initialCount >= 0, "an element count cannot be negative");
    const auto n = static_cast<std::size_t>(initialCount);
    animatedBufferAtLastUpdate.assign(n, initialValue);
    rawBufferAtLastUpdate.assign(n, initialValue);
    // The first fall is measured from construction.
    lastUpdateTime = clock();
}

void ReturnMotionAnimator::subscribe(const AnimationSourceBufferProvider& sourceProvider)
{
    cancellable1 =
        sinkWeakly(sourceProvider.valuesPublisher, weak_from_this(), &ReturnMotionAnimator::receiveValues);
    cancellable2 =
        sinkWeakly(sourceProvider.countPublisher, weak_from_this(), &ReturnMotionAnimator::receiveCount);
}

std::vector<float> ReturnMotionAnimator::current() const
{
    return getAnimatedBuffer();
}

QuarnBasics::AnyPublisher<std::vector<float>> ReturnMotionAnimator::updatePublisher() const
{
    return animatedUpdates.eraseToAnyPublisher();
}

std::vector<float> ReturnMotionAnimator::getAnimatedBuffer() const
{
    const auto now = clock();
    // The offset is negative and grows with time. For example, at speed 20 and 0.5 s elapsed it is
    // -10: a stored value of 0 with an input of -30 reads max(-30, -10) = -10. Two seconds after
    // the update it would be -40, so it reads the input, -30.
    const float offset = static_cast<float>(now - lastUpdateTime) * -speed;
    const auto n = animatedBufferAtLastUpdate.size();
    // A mismatch here means an update or reset changed one buffer and not the other.
    KELVANE_PRECONDITION(rawBufferAtLastUpdate.size() == n, "raw and animated values must stay in step");

    std::vector<float> fallen(n);
    vdsp::vsadd(animatedBufferAtLastUpdate.data(), offset, fallen.data(), n);
    std::vector<float> result(n);
    // The result is the larger value of each pair, so an input above the fallen curve shows at
    // once.
    vdsp::vmax(rawBufferAtLastUpdate.data(), fallen.data(), result.data(), n);
    return result;
}

void ReturnMotionAnimator::receiveValues(const std::vector<float>& values)
{
    // After a reset the read below gives the initial values, so a change of length publishes
    // twice: once for the reset and once for this update.
    if (values.size() != animatedBufferAtLastUpdate.size() || values.size() != rawBufferAtLastUpdate.size())
        resetTo(values.size());

    // Falls from the previous input, not from this one.
    auto animated = getAnimatedBuffer();
    animatedUpdates.send(animated);
    animatedBufferAtLastUpdate = std::move(animated);
    // The input is stored only after the read, so the frozen curve comes from the previous input.
    rawBufferAtLastUpdate = values;
    lastUpdateTime = clock();
}

void ReturnMotionAnimator::receiveCount(const QuarnBasics::Int& count)
{
    KELVANE_PRECONDITION(count >= 0, "an element count cannot be negative");
    // A count equal to the current length still resets and publishes.
    resetTo(static_cast<std::size_t>(count));
}

void ReturnMotionAnimator::resetTo(std::size_t count)
{
    std::vector<float> initial(count, initialValue);
    animatedUpdates.send(initial);
    animatedBufferAtLastUpdate = initial;
    rawBufferAtLastUpdate = std::move(initial);
    lastUpdateTime = clock();
}

} // namespace QuarnUI
