#pragma once

#include "Platform/Precondition.h"
#include "Platform/VectorOperations.h"
#include "QuarnBasics/Sources/SpectrumProviderWithPublisher.h"
#include "QuarnBasics/Sources/Utils/AudioBufferUtils.h"
#include "QuarnUI/Sources/Utils/ReturnMotionAnimator.h"

#include <concepts>
#include <limits>
#include <memory>
#include <vector>

namespace QuarnUI
{

using SpectrumFrame = std::vector<std::vector<float>>;

// What the spectrum kernels read: a provider whose frames are one list of bin
// magnitudes per channel.
template <typename P>
concept SpectrumFrameProvider =
    std::derived_from<P, QuarnBasics::SpectrumProviderWithPublisher<SpectrumFrame>>;

// One animated decibel spectrum over a spectrum provider: each frame's channel
// mean in decibels (0 dB at a magnitude of 1.0, minus infinity at 0) feeds a
// fall-back animator that starts at minus infinity for the provider's bin count.
// The two kernels differ in fall rate and in how frames reach the animator.
//
// Message thread: frames are published and the spectrum is read there.
template <SpectrumFrameProvider P>
class SpectrumKernelBase : public virtual QuarnBasics::SpectrumProvider<SpectrumFrame>
{
public:
    static constexpr float initialValue = -std::numeric_limits<float>::infinity();

    // The mean over the channels of each bin, in decibels.
    static std::vector<float> toDecibelSpectrum(const SpectrumFrame& frame)
    {
        const auto mono = QuarnBasics::AudioBufferUtils::sumChannels(frame);
        std::vector<float> decibels(mono.size());
        vdsp::vdbcon(mono.data(), 1.0f, decibels.data(), mono.size());
        return decibels;
    }

    // One array: the animated spectrum now. It keeps falling between frames.
    SpectrumFrame readSpectrum() const override { return {animator->current()}; }
    QuarnBasics::Int binSize() const override { return provider->binSize(); }
    // The analysed audio's channel count, although readSpectrum() gives one array.
    QuarnBasics::Int numChannels() const override { return provider->numChannels(); }
    std::optional<double> sampleRate() const override { return provider->sampleRate(); }
    bool isActive() const override { return provider->isActive(); }

    const std::shared_ptr<P>& spectrumProvider() const noexcept { return provider; }

protected:
    enum class Delivery
    {
        nextMessageLoopPass,
        synchronous
    };

    SpectrumKernelBase(std::shared_ptr<P> providerToUse, Delivery delivery, float returnSpeedPerSec,
                       CurrentTimeProvider clock)
        : provider(std::move(providerToUse))
    {
        KELVANE_PRECONDITION(provider != nullptr, "a spectrum kernel needs a provider");
        auto source = provider->spectrumPublisher().map(&SpectrumKernelBase::toDecibelSpectrum);
        if (delivery == Delivery::nextMessageLoopPass)
            source = source.receiveOnMessageThread();
        // The bin count never changes: no count notices, ever.
        animator = ReturnMotionAnimator::create(
            {source, QuarnBasics::emptyPublisher<QuarnBasics::Int>(), provider->binSize()}, initialValue,
            returnSpeedPerSec, std::move(clock));
    }

    const std::shared_ptr<ReturnMotionAnimator>& returnMotionAnimator() const noexcept { return animator; }

private:
    std::shared_ptr<P> provider;
    std::shared_ptr<ReturnMotionAnimator> animator;
};

} // namespace QuarnUI
