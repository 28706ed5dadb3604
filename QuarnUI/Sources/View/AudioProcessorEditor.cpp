/*
 * ParameterPanelList stacks panels down a viewport at their own sizes. The vector owns the panels,
 * and rows only parents them. rowFrames does the geometry without touching components. For
 * example, sizes (100, 30) and (80, 20) give frames (8, 4, 100, 30) and (8, 42, 80, 20), and a
 * content height of 62 + 4 = 66.
 */
#include "QuarnUI/Sources/View/AudioProcessorEditor.h"

#include "QuarnUI/Sources/Utils/ScrollIndicators.h"

#include <cmath>

namespace QuarnUI
{

ParameterPanelList::ParameterPanelList()
{
    showScrollIndicators(scrollView, true, false);
    scrollView.setViewedComponent(&rows, false);
    addAndMakeVisible(scrollView);
}

ParameterPanelList::~ParameterPanelList() = default;

std::vector<juce::Rectangle<float>>
ParameterPanelList::rowFrames(const std::vector<juce::Point<float>>& sizes)
{
    std::vector<juce::Rectangle<float>> frames;
    float y = 0.0f;
    for (const auto& size : sizes)
    {
        frames.push_back({rowInsetX, y + rowInsetY, size.x, size.y});
        y += size.y + 2.0f * rowInsetY;
    }
    return frames;
}

void ParameterPanelList::addRow(std::unique_ptr<ParameterPanel> panel)
{
    rows.addAndMakeVisible(*panel);
    panels.push_back(std::move(panel));
    // Laying out at once gives the new row its frame, and the content its height, without waiting
    // for a resize.
    resized();
}

void ParameterPanelList::resized()
{
    scrollView.setBounds(getLocalBounds());

    std::vector<juce::Point<float>> sizes;
    for (const auto& panel : panels)
        sizes.push_back({(float)panel->getWidth(), (float)panel->getHeight()});
    const auto frames = rowFrames(sizes);
    for (size_t i = 0; i < panels.size(); ++i)
        panels[i]->setBounds(frames[i].toNearestInt());

    // The last frame's bottom plus one inset closes the list; an empty list has no height.
    const float contentHeight = frames.empty() ? 0.0f : frames.back().getBottom() + rowInsetY;
    // The width is the viewport's visible width, so rows never scroll sideways.
    rows.setSize(scrollView.getMaximumVisibleWidth(), (int)std::ceil(contentHeight));
}

} // namespace QuarnUI
