#pragma once

#include "QuarnUI/Sources/Services/SpectrumKernelBase.h"

namespace QuarnUI
{

// The held maximum of every bin since the kernel was made (it never falls); a
// frame reaches it synchronously, as it is published. Replacing the kernel is
// how the maximum is cleared.
template <SpectrumFrameProvider P> class SpectrumAnalyzerPeakHoldKernel : public SpectrumKernelBase<P>
{
public:
    static constexpr float returnSpeedPerSec = 0.0f;

    explicit SpectrumAnalyzerPeakHoldKernel(std::shared_ptr<P> spectrumSource,
                                            CurrentTimeProvider clock = getCurrentTime)
        : SpectrumKernelBase<P>(std::move(spectrumSource), SpectrumKernelBase<P>::Delivery::synchronous,
                                returnSpeedPerSec, std::move(clock))
    {
    }
};

} // namespace QuarnUI
