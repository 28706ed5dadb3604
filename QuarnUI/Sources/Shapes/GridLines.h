#pragma once

#include "QuarnUI/Sources/Shapes/KeptFill.h"
#include "QuarnUI/Sources/Theme/Color.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace QuarnUI
{

// Vertical and horizontal lines at relative positions across the whole
// view (the meters' and the spectrum's background grids).
class GridLines : public juce::Component
{
public:
    struct Props
    {
        // x positions as fractions of the width (0 left edge, 1 right edge).
        std::vector<double> verticalLines;
        // y positions as fractions of the height (0 top edge, 1 bottom edge).
        std::vector<double> horizontalLines;
        double lineWidth = 1.0;
        Color lineColor;
        bool operator==(const Props&) const = default;
    };

    GridLines();
    explicit GridLines(Props props);

    void setProps(Props newProps);
    const Props& getProps() const noexcept { return props; }

    // One path of all lines for a view of this size; positions outside 0 ... 1
    // lie outside the view.
    static juce::Path path(const Props& props, float width, float height);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::PathStrokeType stroke() const;

    Props props;
    // The stroked lines' fill for the current size, taken on the first paint.
    KeptFill fill;
};

} // namespace QuarnUI
