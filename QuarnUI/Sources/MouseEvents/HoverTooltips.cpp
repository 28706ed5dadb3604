#include "QuarnUI/Sources/MouseEvents/HoverTooltips.h"

namespace QuarnUI
{

HoverTooltips::HoverTooltips(juce::Component& viewToWatch) : view(viewToWatch)
{
    view.addMouseListener(this, true);
}

HoverTooltips::~HoverTooltips()
{
    view.removeMouseListener(this);
    tooltipWindow.reset();
}

void HoverTooltips::mouseEnter(const juce::MouseEvent&)
{
    if (tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow>(&view);
}

void HoverTooltips::mouseMove(const juce::MouseEvent& event)
{
    mouseEnter(event);
}

void HoverTooltips::mouseExit(const juce::MouseEvent& event)
{
    // Moving between two parts of the view leaves one and enters the other;
    // the source already holds where the pointer went.
    auto* under = event.source.getComponentUnderMouse();
    if (under != nullptr && (under == &view || view.isParentOf(under)))
        return;
    tooltipWindow.reset();
}

} // namespace QuarnUI
