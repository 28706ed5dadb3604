#pragma once

#include "QuarnUI/Sources/Metal/MetalView.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerCoordinator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace QuarnUI::SpectrumAnalyzer
{

// One spectrum curve over the plot, filled or as a line, with a vertical
// gradient; it redraws itself 30 times a second from its provider.
class SpectrumPath : public juce::Component, public MetalViewHost
{
public:
    struct Props
    {
        std::shared_ptr<const SpectrumProvider> spectrumProvider;
        SpectrumAnalyzerDrawMode drawMode = SpectrumAnalyzerDrawMode::fill;
        std::optional<juce::Colour> startColor;
        std::optional<juce::Colour> endColor;
    };

    explicit SpectrumPath(Props props);
    ~SpectrumPath() override;

    // Hands the current provider to the coordinator. Mode and colours are
    // fixed when the coordinator is made, so later ones do not reach it.
    void update(Props props);

    // The two colours as the shader's gradient: either alone serves as both
    // ends; neither gives the default gradient.
    static MetalGradient colorsToMetalGradient(std::optional<juce::Colour> startColor,
                                               std::optional<juce::Colour> endColor);

    MetalView& getDrawingView() noexcept { return *drawingView; }
    const MetalView& hostedView() const override { return *drawingView; }
    const std::shared_ptr<Coordinator>& getCoordinator() const noexcept { return coordinator; }

    void resized() override;

private:
    Props current;
    std::shared_ptr<Coordinator> coordinator;
    std::unique_ptr<MetalView> drawingView;
};

} // namespace QuarnUI::SpectrumAnalyzer
