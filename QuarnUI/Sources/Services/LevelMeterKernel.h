#pragma once

#include "Platform/Precondition.h"
#include "Platform/VectorOperations.h"
#include "QuarnBasics/Sources/AudioBufferProvider.h"
#include "QuarnBasics/Sources/LevelsProvider.h"
#include "QuarnUI/Sources/Services/ChannelCountHop.h"
#include "QuarnUI/Sources/Services/ObservablePeakDBProvider.h"
#include "QuarnUI/Sources/Utils/HoldAnimator.h"
#include "QuarnUI/Sources/Utils/ReturnMotionAnimator.h"
#include "QuarnUI/Sources/Utils/WeakSink.h"

#include <concepts>
#include <limits>
#include <memory>
#include <vector>

namespace QuarnUI
{

// Turns the buffers of an audio buffer provider (a tap reader) into animated
// per-channel levels in decibels: peaks and RMS falling back at 80 dB/s, peaks
// held 0.8 s and then falling at 80 dB/s, and the largest peak since the last
// reset. 0 dB is an amplitude of 1.0; silence and empty buffers are minus infinity.
//
// Message thread: buffers arrive and the levels are read there. The provider's
// channel-count notices may come from the thread that prepares the engine; they
// are handed to the message thread (the latest of several wins) before they reset
// the animators, and numChannelsPublisher() announces them there.
template <typename P>
requires std::derived_from<P, QuarnBasics::AudioBufferProvider<typename P::BufferType>>
class LevelMeterKernel : public ObservablePeakDBProvider,
                         public QuarnBasics::LevelsProvider,
                         public virtual QuarnBasics::OptionalNumChannelsProvider,
                         public std::enable_shared_from_this<LevelMeterKernel<P>>
{
public:
    using Buffer = typename P::BufferType;

    static constexpr float returnSpeedPerSec = 80.0f;
    static constexpr double peakHoldTimeSec = 0.8;
    static constexpr float initialValue = -std::numeric_limits<float>::infinity();

    // The provider must have a channel count and a count publisher now.
    static std::shared_ptr<LevelMeterKernel> create(std::shared_ptr<P> bufferProvider,
                                                    CurrentTimeProvider clock = getCurrentTime)
    {
        std::shared_ptr<LevelMeterKernel> kernel(new LevelMeterKernel(std::move(bufferProvider)));
        kernel->start(std::move(clock));
        return kernel;
    }

    // One decibel value per channel, in channel order: the whole channel's largest
    // magnitude, or its root mean square.
    static std::vector<float> getPeaksDecibels(const Buffer& buffer)
    {
        return toDecibels(buffer, [](const Buffer& b, QuarnBasics::Int channel, QuarnBasics::Int length)
                          { return QuarnBasics::getMagnitude(b, channel, 0, length); });
    }
    static std::vector<float> getRMSDecibels(const Buffer& buffer)
    {
        return toDecibels(buffer, [](const Buffer& b, QuarnBasics::Int channel, QuarnBasics::Int length)
                          { return QuarnBasics::getRMSLevel(b, channel, 0, length); });
    }

    std::vector<float> peaksDB() const override { return peaksAnimator->current(); }
    std::vector<float> rmsDB() const override { return rmsAnimator->current(); }
    std::vector<float> peakHoldsDB() const override { return peakHoldsReturnMotionAnimator->current(); }

    std::optional<QuarnBasics::Int> numChannels() const override { return provider->numChannels(); }
    // On the message thread.
    std::optional<QuarnBasics::AnyPublisher<QuarnBasics::Int>> numChannelsPublisher() const override
    {
        return counts.publisher();
    }

    float maxPeakDBAfterReset() const override { return maxPeak.get(); }
    void resetPeaks() override { maxPeak.set(initialValue); }
    // The maximum at once, then every new one.
    QuarnBasics::AnyPublisher<float> maxPeakDBAfterResetPublisher() const { return maxPeak.publisher(); }

    const std::shared_ptr<P>& bufferProvider() const noexcept { return provider; }

private:
    explicit LevelMeterKernel(std::shared_ptr<P> bufferProviderToUse)
        : provider(std::move(bufferProviderToUse))
    {
        KELVANE_PRECONDITION(provider != nullptr, "a level kernel needs a buffer provider");
    }

    template <typename Level> static std::vector<float> toDecibels(const Buffer& buffer, Level level)
    {
        const auto channels = QuarnBasics::numChannels(buffer);
        const auto length = QuarnBasics::numSamples(buffer);
        // Without samples a channel is silent: no level query over an empty range.
        std::vector<float> amplitudes(static_cast<std::size_t>(std::max<QuarnBasics::Int>(channels, 0)),
                                      0.0f);
        if (length > 0)
            for (QuarnBasics::Int c = 0; c < channels; ++c)
                amplitudes[static_cast<std::size_t>(c)] = level(buffer, c, length);
        std::vector<float> decibels(amplitudes.size());
        vdsp::vdbcon(amplitudes.data(), 1.0f, decibels.data(), amplitudes.size());
        return decibels;
    }

    void start(CurrentTimeProvider clock)
    {
        const auto providerCounts = provider->numChannelsPublisher();
        KELVANE_PRECONDITION(providerCounts.has_value(),
                             "the buffer provider has no channel-count publisher");
        const auto initialCount = provider->numChannels();
        KELVANE_PRECONDITION(initialCount.has_value(), "the buffer provider has no channel count");

        counts.follow(*providerCounts);
        const auto countPublisher = counts.publisher();
        const auto buffers = provider->audioBufferPublisher();
        // A buffer read just before a layout change can arrive after the new
        // count: it would bring the old number of bars back until audio comes
        // again, which a stopped host may not send for a long time.
        const auto ofTheCurrentLayout =
            [weakProvider = std::weak_ptr<P>(provider)](const std::vector<float>& levels)
        {
            const auto current = weakProvider.lock();
            const auto count = current != nullptr ? current->numChannels() : std::nullopt;
            return !count.has_value() || static_cast<std::size_t>(*count) == levels.size();
        };
        const auto peakSource = buffers.map(&LevelMeterKernel::getPeaksDecibels)
                                    .receiveOnMessageThread()
                                    .filter(ofTheCurrentLayout);
        const auto rmsSource = buffers.map(&LevelMeterKernel::getRMSDecibels)
                                   .receiveOnMessageThread()
                                   .filter(ofTheCurrentLayout);

        peaksAnimator = ReturnMotionAnimator::create({peakSource, countPublisher, *initialCount},
                                                     initialValue, returnSpeedPerSec, clock);
        rmsAnimator = ReturnMotionAnimator::create({rmsSource, countPublisher, *initialCount}, initialValue,
                                                   returnSpeedPerSec, clock);
        peakHoldsHoldAnimator = HoldAnimator::create({peakSource, countPublisher, *initialCount},
                                                     initialValue, peakHoldTimeSec, clock);
        peakHoldsReturnMotionAnimator = ReturnMotionAnimator::create(
            {peakHoldsHoldAnimator->updatePublisher(), countPublisher, *initialCount}, initialValue,
            returnSpeedPerSec, clock);

        // Synchronous: the maximum is there before the reader's update returns.
        cancellable = sinkWeakly(buffers.map(&LevelMeterKernel::getPeaksDecibels), this->weak_from_this(),
                                 &LevelMeterKernel::takeMaximum);
    }

    void takeMaximum(const std::vector<float>& peaks)
    {
        const auto m = vdsp::maxv(peaks.data(), peaks.size());
        // Strictly greater: a not-a-number never wins.
        if (m > maxPeak.get())
            maxPeak.set(m);
    }

    std::shared_ptr<P> provider;
    QuarnBasics::Published<float> maxPeak{initialValue, &this->objectWillChange};
    ChannelCountHop counts;
    std::shared_ptr<ReturnMotionAnimator> peaksAnimator;
    std::shared_ptr<ReturnMotionAnimator> rmsAnimator;
    std::shared_ptr<HoldAnimator> peakHoldsHoldAnimator;
    std::shared_ptr<ReturnMotionAnimator> peakHoldsReturnMotionAnimator;
    QuarnBasics::AnyCancellable cancellable;
};

} // namespace QuarnUI
