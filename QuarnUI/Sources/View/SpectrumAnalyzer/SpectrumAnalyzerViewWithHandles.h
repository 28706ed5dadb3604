/*
 * Builds the three-band analyzer view. The crossover and gain handles join the plot in the
 * constructor. The filled spectrum path is added only at the first evaluate() call that finds the
 * provider with at least one bin, and the handles are then raised above it. Once the path exists,
 * further evaluate() calls do nothing.
 */
#pragma once

#include "QuarnUI/Sources/View/SpectrumAnalyzer/AnalyzerViewSkeleton.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/CrossoverHandles.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumPath.h"

#include <concepts>
#include <memory>

namespace QuarnUI::SpectrumAnalyzer
{

// The three-band spectrum: a filled spectrum with the crossover and band-gain
// handles over it. The handles are there even before the spectrum has bins.
template <typename P, typename Q>
requires std::derived_from<P, SpectrumProvider> && QuarnBasics::ObservableAudioParameterFloat<Q>
class SpectrumAnalyzerViewWithHandles : public AnalyzerViewSkeleton
{
public:
    // Members are initialised in declaration order, so the provider is set before the handles; the
    // handles take ownership of all five parameters.
    SpectrumAnalyzerViewWithHandles(std::shared_ptr<P> provider, std::shared_ptr<Q> lowMidFreq,
                                    std::shared_ptr<Q> midHighFreq, std::shared_ptr<Q> lowBandGain,
                                    std::shared_ptr<Q> midBandGain, std::shared_ptr<Q> highBandGain)
        : AnalyzerViewSkeleton(std::nullopt), spectrumProvider(std::move(provider)),
          handles(typename CrossoverHandles<Q>::Props{std::move(lowMidFreq), std::move(midHighFreq),
                                                      std::move(lowBandGain), std::move(midBandGain),
                                                      std::move(highBandGain), 10.0})
    {
        // Added first so the handles show and respond even while the provider has no bins yet.
        getPlot().addAndMakeVisible(handles);
        evaluate();
    }

    void evaluate()
    {
        if (path != nullptr || spectrumProvider->binSize() < 1)
            return;
        path = std::make_unique<SpectrumPath>(
            SpectrumPath::Props{spectrumProvider, SpectrumAnalyzerDrawMode::fill, {}, {}});
        getPlot().addAndMakeVisible(*path);
        path->setBounds(getPlot().getLocalBounds());
        // The path was added after the handles and would otherwise be drawn over them; false keeps
        // keyboard focus where it is.
        handles.toFront(false);
    }

    SpectrumPath* getPath() noexcept { return path.get(); }
    CrossoverHandles<Q>& getHandles() noexcept { return handles; }

private:
    std::shared_ptr<P> spectrumProvider;
    std::unique_ptr<SpectrumPath> path;
    CrossoverHandles<Q> handles;
};

} // namespace QuarnUI::SpectrumAnalyzer
