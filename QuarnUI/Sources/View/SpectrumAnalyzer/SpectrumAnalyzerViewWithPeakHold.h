/*
 * Shows a live spectrum and its peak hold, each drawn from its own kernel built on the shared
 * provider. Paths are made only once the provider reports bins, and at that point the live and
 * hold paths appear together. reset() builds fresh kernels and points any existing paths at them,
 * which starts both curves afresh. A mouse press anywhere on the view triggers reset through the
 * bridge.
 */
#pragma once

#include "QuarnUI/Sources/MouseEvents/MouseEventBridge.h"
#include "QuarnUI/Sources/Services/SpectrumAnalyzerKernel.h"
#include "QuarnUI/Sources/Services/SpectrumAnalyzerPeakHoldKernel.h"
#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/AnalyzerViewSkeleton.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumPath.h"

#include <memory>

namespace QuarnUI::SpectrumAnalyzer
{

// The live spectrum, filled, and over it the highest level each bin has
// reached since the last reset, as a line. A press anywhere on the view (the
// labels included) starts both curves afresh.
template <SpectrumFrameProvider P> class SpectrumAnalyzerViewWithPeakHold : public AnalyzerViewSkeleton
{
public:
    // The kernels must exist before evaluate(), because the paths are built from them; the bridge
    // is installed last.
    explicit SpectrumAnalyzerViewWithPeakHold(std::shared_ptr<P> spectrumProvider)
        : AnalyzerViewSkeleton(Color::fromHex("191919").toColour()), provider(std::move(spectrumProvider))
    {
        makeKernels();
        evaluate();
        // The lambda captures this. The bridge is a member declared last, so it is destroyed first
        // and cannot call reset on a dying view.
        bridge = addMouseEventBridge(*this, {.onMouseDown = [this](const MouseEvent&) { reset(); }});
    }

    // New kernels in place of the old ones; both paths draw from them from now on.
    void reset()
    {
        makeKernels();
        if (livePath != nullptr)
        {
            // Both paths are made together, so checking one suffices. update only swaps the
            // coordinator's provider, and each path keeps the bin count it was made with.
            livePath->update({kernel, SpectrumAnalyzerDrawMode::fill, {}, {}});
            holdPath->update({peakHoldKernel, SpectrumAnalyzerDrawMode::line, {}, {}});
        }
        // If the provider has gained bins since construction, the paths are created here from the
        // new kernels.
        evaluate();
    }

    void evaluate()
    {
        // The provider's bin count decides, not the kernels'; with zero bins nothing is made and a
        // later call must retry.
        if (livePath != nullptr || provider->binSize() < 1)
            return;
        livePath = std::make_unique<SpectrumPath>(
            SpectrumPath::Props{kernel, SpectrumAnalyzerDrawMode::fill, {}, {}});
        holdPath = std::make_unique<SpectrumPath>(
            SpectrumPath::Props{peakHoldKernel, SpectrumAnalyzerDrawMode::line, {}, {}});
        getPlot().addAndMakeVisible(*livePath);
        getPlot().addAndMakeVisible(*holdPath);
        livePath->setBounds(getPlot().getLocalBounds());
        holdPath->setBounds(getPlot().getLocalBounds());
    }

    const std::shared_ptr<SpectrumAnalyzerKernel<P>>& getKernel() const noexcept { return kernel; }
    const std::shared_ptr<SpectrumAnalyzerPeakHoldKernel<P>>& getPeakHoldKernel() const noexcept
    {
        return peakHoldKernel;
    }
    SpectrumPath* getLivePath() noexcept { return livePath.get(); }
    SpectrumPath* getHoldPath() noexcept { return holdPath.get(); }

private:
    // Both kernels wrap the same provider. The old kernels remain only while something else, such
    // as a path not yet updated, still holds them.
    void makeKernels()
    {
        kernel = std::make_shared<SpectrumAnalyzerKernel<P>>(provider);
        peakHoldKernel = std::make_shared<SpectrumAnalyzerPeakHoldKernel<P>>(provider);
    }

    std::shared_ptr<P> provider;
    std::shared_ptr<SpectrumAnalyzerKernel<P>> kernel;
    std::shared_ptr<SpectrumAnalyzerPeakHoldKernel<P>> peakHoldKernel;
    std::unique_ptr<SpectrumPath> livePath;
    std::unique_ptr<SpectrumPath> holdPath;
    std::unique_ptr<MouseEventBridge> bridge;
};

} // namespace QuarnUI::SpectrumAnalyzer
