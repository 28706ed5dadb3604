/*
 * Lays out ParameterColumnRow: the columns sit side by side in a content component inside a scroll
 * view, and resized() sizes them from the fixed column frames. setColumns hands the columns to the
 * content and lays them out at once. When the columns are wider than the row, the content loses
 * the scroll bar's thickness from its height.
 */
#include "QuarnUI/Sources/View/ParameterGroupEditor.h"

#include "QuarnUI/Sources/Utils/ScrollIndicators.h"

#include <algorithm>
#include <cmath>

namespace QuarnUI
{

ParameterColumnRow::ParameterColumnRow()
{
    showScrollIndicators(scrollView, false, true);
    // Passing false means the viewport does not own content, which is a member of this row.
    scrollView.setViewedComponent(&content, false);
    addAndMakeVisible(scrollView);
}

ParameterColumnRow::~ParameterColumnRow() = default;

std::vector<juce::Rectangle<float>> ParameterColumnRow::columnFrames(int numColumns, float height)
{
    std::vector<juce::Rectangle<float>> frames;
    for (int i = 0; i < numColumns; ++i)
        frames.push_back({(float)i * (columnWidth + columnSpacing), 0.0f, columnWidth, height});
    return frames;
}

void ParameterColumnRow::setColumns(std::vector<std::unique_ptr<juce::Component>> newColumns)
{
    columns = std::move(newColumns);
    for (auto& column : columns)
        content.addAndMakeVisible(*column);
    resized();
}

void ParameterColumnRow::resized()
{
    scrollView.setBounds(getLocalBounds());
    // The height is 0 here because only the total width is needed to decide on the scroll bar.
    const auto frames = columnFrames(getNumColumns(), 0.0f);
    const float width = frames.empty() ? 0.0f : frames.back().getRight();
    // The horizontal scroll bar, when needed, takes its height from the columns.
    const bool needsScrollBar = width > (float)getWidth();
    const float height =
        (float)getHeight() - (needsScrollBar ? (float)scrollView.getScrollBarThickness() : 0.0f);
    content.setSize((int)std::ceil(width), (int)std::max(0.0f, height));
    const auto placed = columnFrames(getNumColumns(), (float)content.getHeight());
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i]->setBounds(placed[i].toNearestInt());
}

} // namespace QuarnUI
