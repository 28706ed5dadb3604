/*
 * Wraps a drawing view whose delegate is a level-meter coordinator, and replaces the coordinator
 * when the provider or channel count changes.
 */
#include "QuarnUI/Sources/View/LevelMeter/IndicatorView.h"

namespace QuarnUI::LevelMeter
{

namespace
{
std::shared_ptr<Coordinator> makeCoordinator(const IndicatorView::Props& props)
{
    // No channels means no coordinator, and the drawing view gets an empty delegate.
    if (props.numChannels < 1)
        return nullptr;
    return std::make_shared<Coordinator>(props.levelsProvider, props.numChannels);
}
} // namespace

IndicatorView::IndicatorView(Props props)
    : current(std::move(props)), coordinator(makeCoordinator(current)),
      drawingView(MetalView::createWithInitialConfig(coordinator, false))
{
    setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*drawingView);
}

IndicatorView::~IndicatorView()
{
    drawingView->setDelegate({});
}

void IndicatorView::update(Props props)
{
    // Compares provider pointers, not contents: the same pointer and count keep the existing
    // coordinator.
    if (props.levelsProvider == current.levelsProvider && props.numChannels == current.numChannels)
        return;
    current = std::move(props);
    coordinator = makeCoordinator(current);
    drawingView->setDelegate(coordinator);
}

void IndicatorView::resized()
{
    drawingView->setBounds(getLocalBounds());
}

} // namespace QuarnUI::LevelMeter
