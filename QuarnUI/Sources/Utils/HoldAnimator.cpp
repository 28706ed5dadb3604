/*
 * Implements peak hold. Each element keeps its highest value until the hold time has passed since
 * that value was taken. After that, any new value replaces it. Values and element counts arrive
 * through subscriptions made after construction. Every change sends a full snapshot through the
 * update publisher, and current() returns the same snapshot.
 */
#include "QuarnUI/Sources/Utils/HoldAnimator.h"

#include "Platform/Precondition.h"
#include "QuarnUI/Sources/Utils/WeakSink.h"

namespace QuarnUI
{

std::shared_ptr<HoldAnimator> HoldAnimator::create(const AnimationSourceBufferProvider& sourceProvider,
                                                   float initialValue, double peakHoldTimeSec,
                                                   CurrentTimeProvider currentTimeProvider)
{
    // Construction and subscription are split because weak_from_this is empty until a shared_ptr
    // owns the object.
    std::shared_ptr<HoldAnimator> animator(new HoldAnimator(sourceProvider.initialCount, initialValue,
                                                            peakHoldTimeSec, std::move(currentTimeProvider)));
    animator->subscribe(sourceProvider);
    return animator;
}

HoldAnimator::HoldAnimator(QuarnBasics::Int initialCount, float initialValueToUse, double peakHoldTimeSec,
                           CurrentTimeProvider currentTimeProvider)
    : holdTime(peakHoldTimeSec), clock(std::move(currentTimeProvider)), initialValue(initialValueToUse)
{
    KELVANE_PRECONDITION(clock != nullptr, "an animator needs a clock");
    KELVANE_PRECONDITION(initialCount >= 0, "an element count cannot be negative");
    resetBuffers(static_cast<std::size_t>(initialCount));
}

void HoldAnimator::subscribe(const AnimationSourceBufferProvider& sourceProvider)
{
    // Both subscriptions are kept in members, so they last as long as the animator.
    cancellable1 = sinkWeakly(sourceProvider.valuesPublisher, weak_from_this(), &HoldAnimator::receiveValues);
    cancellable2 = sinkWeakly(sourceProvider.countPublisher, weak_from_this(), &HoldAnimator::receiveCount);
}

std::vector<float> HoldAnimator::current() const
{
    return heldValues();
}

QuarnBasics::AnyPublisher<std::vector<float>> HoldAnimator::updatePublisher() const
{
    return published.eraseToAnyPublisher();
}

std::vector<float> HoldAnimator::heldValues() const
{
    std::vector<float> values;
    values.reserve(items.size());
    for (const auto& item : items)
        values.push_back(item.value);
    return values;
}

void HoldAnimator::resetBuffers(std::size_t newBufferLength)
{
    items.clear();
    items.reserve(newBufferLength);
    for (std::size_t i = 0; i < newBufferLength; ++i)
        items.push_back({initialValue, clock()});
    // Subscribers see the reset as a snapshot of initial values.
    published.send(heldValues());
}

void HoldAnimator::receiveValues(const std::vector<float>& values)
{
    // A buffer of a new length resets every held value before the new values are compared.
    if (values.size() != items.size())
        resetBuffers(values.size());

    for (std::size_t i = 0; i < values.size(); ++i)
    {
        const auto holdEnd = items[i].time + holdTime;
        const auto expired = clock() > holdEnd;
        // A not-a-number never reaches a held value, but takes an expired one.
        if (expired || values[i] >= items[i].value)
        {
            items[i] = {values[i], clock()};
            // Each replacement publishes a full snapshot, so one call can publish several times.
            published.send(heldValues());
        }
    }
}

void HoldAnimator::receiveCount(const QuarnBasics::Int& count)
{
    KELVANE_PRECONDITION(count >= 0, "an element count cannot be negative");
    // The buffers reset even when the count is unchanged.
    resetBuffers(static_cast<std::size_t>(count));
}

} // namespace QuarnUI
