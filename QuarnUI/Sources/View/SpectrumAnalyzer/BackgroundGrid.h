#pragma once

#include "QuarnUI/Sources/Shapes/GridLines.h"
#include "QuarnUI/Sources/Theme/Color.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace QuarnUI::SpectrumAnalyzer
{

// The grid behind the spectrum: a vertical line at every grid frequency and a
// horizontal line at every grid decibel value, the outermost ones framing the plot.
class BackgroundGrid : public juce::Component
{
public:
    struct Props
    {
        Color lineColor;
        double lineWidth = 1.0;
    };

    explicit BackgroundGrid(Props props);

    void setProps(Props newProps);
    const Props& getProps() const noexcept { return props; }

    // Fractions of the width, left to right, and of the height, from the top.
    static std::vector<double> verticalLines();
    static std::vector<double> horizontalLines();

    const GridLines& lines() const noexcept { return gridLines; }

    void resized() override;

private:
    static GridLines::Props gridProps(const Props& props);

    Props props;
    GridLines gridLines;
};

} // namespace QuarnUI::SpectrumAnalyzer
