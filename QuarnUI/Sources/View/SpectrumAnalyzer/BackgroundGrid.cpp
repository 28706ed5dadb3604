/*
 * Turns the shared grid frequencies and decibel values into relative line positions for a
 * GridLines child that fills the component. Only the colour and line width come from props.
 * setProps rebuilds the whole line set.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/BackgroundGrid.h"

#include "QuarnUI/Sources/View/SpectrumAnalyzer/DecibelsToRelativePositions.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqsToRelativePosition.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/GridValues.h"

namespace QuarnUI::SpectrumAnalyzer
{

BackgroundGrid::BackgroundGrid(Props initialProps) : props(initialProps), gridLines(gridProps(initialProps))
{
    setInterceptsMouseClicks(false, false);
    addAndMakeVisible(gridLines);
}

void BackgroundGrid::setProps(Props newProps)
{
    props = newProps;
    // The line positions are computed again even though only the width or colour can differ.
    gridLines.setProps(gridProps(props));
}

std::vector<double> BackgroundGrid::verticalLines()
{
    std::vector<double> lines;
    for (const auto freq : gridFreqs())
        lines.push_back(FreqsToRelativePosition::convert(freq));
    return lines;
}

std::vector<double> BackgroundGrid::horizontalLines()
{
    std::vector<double> lines;
    for (const auto decibel : gridDecibels())
        lines.push_back(DecibelsToRelativePositions::shared().convert(decibel));
    return lines;
}

GridLines::Props BackgroundGrid::gridProps(const Props& props)
{
    // The arguments follow GridLines::Props in order: vertical lines, horizontal lines, width,
    // colour.
    return {verticalLines(), horizontalLines(), props.lineWidth, props.lineColor};
}

void BackgroundGrid::resized()
{
    gridLines.setBounds(getLocalBounds());
}

} // namespace QuarnUI::SpectrumAnalyzer
