/*
 * Implements the analyser layout. frames() takes the label room off the bounds, puts the x labels
 * on top and the y labels on the left with spacing before the plot, and stretches each label strip
 * past the plot by that room. The plot's backdrop holds the fill and the grid. The backdrop and
 * both label strips are kept as pictures through KeptPicture. Layers added to the plot later stack
 * above the backdrop, and each one fills the plot.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/AnalyzerViewSkeleton.h"

#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/KeptPicture.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/GridValues.h"

namespace QuarnUI::SpectrumAnalyzer
{

namespace
{
YTickLabels::Props yLabelProps()
{
    YTickLabels::Props props;
    props.fontSize = 12.0f;
    props.width = static_cast<float>(AnalyzerViewSkeleton::yTickLabelsWidth);
    props.decibels = gridDecibels();
    props.textAlignment = juce::Justification::centredRight;
    // endRoom is computed from the other props, so it is set last.
    props.endRoom = static_cast<float>(YTickLabels::endRoomFor(props));
    return props;
}

XTickLabels::Props xLabelProps()
{
    XTickLabels::Props props{static_cast<float>(AnalyzerViewSkeleton::xTickLabelsHeight),
                             {10.0f, 100.0f, 1000.0f, 10000.0f, 20000.0f}};
    props.endRoom = static_cast<float>(XTickLabels::endRoomFor(props));
    return props;
}
} // namespace

juce::BorderSize<int> AnalyzerViewSkeleton::labelRoom()
{
    // BorderSize takes top, left, bottom, right: the y labels' end room goes below and the x
    // labels' end room goes on the right.
    return {0, 0, YTickLabels::endRoomFor(yLabelProps()), XTickLabels::endRoomFor(xLabelProps())};
}

AnalyzerViewSkeleton::Frames AnalyzerViewSkeleton::frames(juce::Rectangle<int> bounds)
{
    const auto room = labelRoom();
    bounds = room.subtractedFrom(bounds);
    Frames f;
    const int top = xTickLabelsHeight + spacing;
    const int plotX = bounds.getX() + yTickLabelsWidth + spacing;
    const int plotWidth = std::max(0, bounds.getRight() - plotX);
    // Suppose the bounds are (0, 0, 400, 300) with a right room of 10 and a bottom room of 6. The
    // bounds shrink to (0, 0, 390, 294) and the plot becomes (36, 20, 354, 274). The x labels then
    // take (26, 0, 374, 12) and the y labels (0, 14, 28, 286).
    f.plot = {plotX, bounds.getY() + top, plotWidth, std::max(0, bounds.getHeight() - top)};
    // Each strip as long as the plot's side and its room at both ends.
    const int across = room.getRight(), down = room.getBottom();
    f.xTickLabels = {plotX - across, bounds.getY(), plotWidth + 2 * across, xTickLabelsHeight};
    f.yTickLabels = {bounds.getX(), f.plot.getY() - down, yTickLabelsWidth, f.plot.getHeight() + 2 * down};
    return f;
}

AnalyzerViewSkeleton::Plot::Plot()
{
    backdrop.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(backdrop);
    KeptPicture::keep(backdrop);
}

void AnalyzerViewSkeleton::Plot::setFill(std::optional<juce::Colour> colour)
{
    backdrop.setFill(colour);
    // The plot is opaque exactly when its backdrop is, which means when the fill is an opaque
    // colour.
    setOpaque(backdrop.isOpaque());
}

void AnalyzerViewSkeleton::Plot::paint(juce::Graphics&)
{
    // The backdrop paints the plot.
}

void AnalyzerViewSkeleton::Plot::resized()
{
    // Every child, including the backdrop and any layer added later, covers the whole plot.
    for (auto* layer : getChildren())
        layer->setBounds(getLocalBounds());
}

void AnalyzerViewSkeleton::Plot::Backdrop::setFill(std::optional<juce::Colour> colour)
{
    fill = colour;
    setOpaque(fill.has_value() && fill->isOpaque());
    repaint();
}

void AnalyzerViewSkeleton::Plot::Backdrop::paint(juce::Graphics& g)
{
    if (fill.has_value())
        g.fillAll(*fill);
}

void AnalyzerViewSkeleton::Plot::Backdrop::resized()
{
    for (auto* child : getChildren())
        child->setBounds(getLocalBounds());
}

AnalyzerViewSkeleton::AnalyzerViewSkeleton(std::optional<juce::Colour> plotFill)
    : yTickLabels(yLabelProps()), xTickLabels(xLabelProps()), grid(BackgroundGrid::Props{Color::gray(), 0.5})
{
    // The view itself ignores clicks but lets its children, such as the plot's layers, receive
    // them.
    setInterceptsMouseClicks(false, true);
    plot.setFill(plotFill);
    plot.setInterceptsMouseClicks(false, true);
    grid.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(yTickLabels);
    addAndMakeVisible(xTickLabels);
    addAndMakeVisible(plot);
    // The grid goes inside the backdrop, so it becomes part of the backdrop's kept picture.
    plot.getBackdrop().addAndMakeVisible(grid);
    // The labels never move either.
    KeptPicture::keep(yTickLabels);
    KeptPicture::keep(xTickLabels);
}

void AnalyzerViewSkeleton::resized()
{
    const auto f = frames(getLocalBounds());
    yTickLabels.setBounds(f.yTickLabels);
    xTickLabels.setBounds(f.xTickLabels);
    plot.setBounds(f.plot);
}

} // namespace QuarnUI::SpectrumAnalyzer
