/*
 * Builds the grid a level meter draws over its channel columns, with the line width scaled to the
 * width of one column.
 */
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterView.h"

namespace QuarnUI::LevelMeter
{

GridLines::Props gridProps(QuarnBasics::Int numChannels, double width)
{
    GridLines::Props props;
    props.lineColor = Color::gray();
    if (numChannels < 1)
        return props;
    const auto n = static_cast<double>(numChannels);
    // There are numChannels + 1 borders. For 2 channels the lines sit at 0, 0.5 and 1.
    for (QuarnBasics::Int i = 0; i <= numChannels; ++i)
        props.verticalLines.push_back(static_cast<double>(i) / n);
    props.horizontalLines = {0.0, LevelMeterDecibelsToRelativePositions::shared().convert(0.0f), 1.0};
    props.lineWidth = width / n * 0.06;
    return props;
}

} // namespace QuarnUI::LevelMeter
