#pragma once

#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/AnalyzerViewSkeleton.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqFilter.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumPath.h"

#include <concepts>
#include <memory>

namespace QuarnUI::SpectrumAnalyzer
{

// A filled spectrum, white to translucent orange, with the draggable handle of
// one frequency parameter over it; transparent where nothing is drawn.
template <typename P, typename Q>
requires std::derived_from<P, SpectrumProvider> && QuarnBasics::ObservableAudioParameterFloat<Q>
class SpectrumAnalyzerViewWithFreqFilter : public AnalyzerViewSkeleton
{
public:
    SpectrumAnalyzerViewWithFreqFilter(std::shared_ptr<P> provider, std::shared_ptr<Q> frequency)
        : AnalyzerViewSkeleton(std::nullopt), spectrumProvider(std::move(provider)),
          freq(std::move(frequency))
    {
        evaluate();
    }

    // Path and handle appear from the first evaluation at which the provider has bins.
    void evaluate()
    {
        if (path != nullptr || spectrumProvider->binSize() < 1)
            return;
        path = std::make_unique<SpectrumPath>(
            SpectrumPath::Props{spectrumProvider, SpectrumAnalyzerDrawMode::fill, Color::white().toColour(),
                                Color::quarnOrangeLight().opacityMultiplied(0.3).toColour()});
        filter = std::make_unique<FreqFilter<Q>>(freq);
        getPlot().addAndMakeVisible(*path);
        getPlot().addAndMakeVisible(*filter);
        path->setBounds(getPlot().getLocalBounds());
        filter->setBounds(getPlot().getLocalBounds());
    }

    SpectrumPath* getPath() noexcept { return path.get(); }
    FreqFilter<Q>* getFilter() noexcept { return filter.get(); }

private:
    std::shared_ptr<P> spectrumProvider;
    std::shared_ptr<Q> freq;
    std::unique_ptr<SpectrumPath> path;
    std::unique_ptr<FreqFilter<Q>> filter;
};

} // namespace QuarnUI::SpectrumAnalyzer
