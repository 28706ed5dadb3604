/*
 * Puts one Metal view inside the component, with a Coordinator as its delegate, built from the
 * props. Colours become a gradient once, at construction. A later update reaches the coordinator
 * only as a new provider.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumPath.h"

namespace QuarnUI::SpectrumAnalyzer
{

MetalGradient SpectrumPath::colorsToMetalGradient(std::optional<juce::Colour> startColor,
                                                  std::optional<juce::Colour> endColor)
{
    // With one colour given, the gradient is flat in that colour; with none, the default gradient
    // is used.
    if (startColor.has_value() && endColor.has_value())
        return {MetalColor::fromColour(*startColor), MetalColor::fromColour(*endColor)};
    if (startColor.has_value())
        return {MetalColor::fromColour(*startColor), MetalColor::fromColour(*startColor)};
    if (endColor.has_value())
        return {MetalColor::fromColour(*endColor), MetalColor::fromColour(*endColor)};
    return defaultGradient();
}

// The coordinator reads current, not props, because props has already been moved from.
SpectrumPath::SpectrumPath(Props props)
    : current(std::move(props)),
      coordinator(std::make_shared<Coordinator>(current.spectrumProvider, current.drawMode,
                                                colorsToMetalGradient(current.startColor, current.endColor))),
      drawingView(MetalView::createWithInitialConfig(coordinator, false))
{
    // Clicks pass through the path to whatever lies beneath it, such as handles.
    setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*drawingView);
}

SpectrumPath::~SpectrumPath()
{
    // Detaches the coordinator before the members are torn down, so the view no longer calls into
    // it.
    drawingView->setDelegate({});
}

void SpectrumPath::update(Props props)
{
    current = std::move(props);
    // Draw mode and colours in the new props do not reach the coordinator; only the provider
    // changes.
    coordinator->spectrumProvider = current.spectrumProvider;
}

void SpectrumPath::resized()
{
    drawingView->setBounds(getLocalBounds());
}

} // namespace QuarnUI::SpectrumAnalyzer
