#pragma once

#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/AnalyzerViewSkeleton.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumPath.h"

#include <concepts>
#include <memory>

namespace QuarnUI::SpectrumAnalyzer
{

// One spectrum in a chosen draw mode on a dark plot with its grid and labels.
template <typename P>
requires std::derived_from<P, SpectrumProvider>
class GenericAnalyzerview : public AnalyzerViewSkeleton
{
public:
    GenericAnalyzerview(std::shared_ptr<P> provider, SpectrumAnalyzerDrawMode mode)
        : AnalyzerViewSkeleton(Color::fromHex("191919").toColour()), spectrumProvider(std::move(provider)),
          drawMode(mode)
    {
        evaluate();
    }

    // The path appears from the first evaluation at which the provider has bins.
    void evaluate()
    {
        if (path != nullptr || spectrumProvider->binSize() < 1)
            return;
        path = std::make_unique<SpectrumPath>(SpectrumPath::Props{spectrumProvider, drawMode, {}, {}});
        getPlot().addAndMakeVisible(*path);
        path->setBounds(getPlot().getLocalBounds());
    }

    SpectrumPath* getPath() noexcept { return path.get(); }

private:
    std::shared_ptr<P> spectrumProvider;
    SpectrumAnalyzerDrawMode drawMode;
    std::unique_ptr<SpectrumPath> path;
};

} // namespace QuarnUI::SpectrumAnalyzer
