#pragma once

#include "QuarnUI/Sources/Services/SpectrumKernelBase.h"

namespace QuarnUI
{

// The live spectrum: every bin jumps up at once and falls back at 60 dB/s. A frame
// is turned into decibels when it is published and reaches the animator on a
// later pass of the message loop.
template <SpectrumFrameProvider P> class SpectrumAnalyzerKernel : public SpectrumKernelBase<P>
{
public:
    static constexpr float returnSpeedPerSec = 60.0f;

    explicit SpectrumAnalyzerKernel(std::shared_ptr<P> spectrumSource,
                                    CurrentTimeProvider clock = getCurrentTime)
        : SpectrumKernelBase<P>(std::move(spectrumSource),
                                SpectrumKernelBase<P>::Delivery::nextMessageLoopPass, returnSpeedPerSec,
                                std::move(clock))
    {
    }
};

} // namespace QuarnUI
