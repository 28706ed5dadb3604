#pragma once

#include "QuarnUI/Sources/Components/CustomNavBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace QuarnUI
{

// Two panes stacked vertically with a divider bar between them. The bar carries
// a grey capsule handle in its middle and two items at its ends. The divider is
// held as an offset from the middle of the view: it starts at the given offset
// and returns to the middle whenever the view changes size. The handle's drag
// is a touch gesture: on the desktop it is not attached, so the divider moves
// only with the offset and the size.
class SplitView : public juce::Component
{
public:
    enum class Direction
    {
        row = 0,
        column = 1
    };

    using Panes = std::pair<std::unique_ptr<juce::Component>, std::unique_ptr<juce::Component>>;

    struct Props
    {
        // Kept, but both directions stack the panes vertically.
        Direction direction = Direction::column;
        double dividerThickness = 20.0;
        double minContentTickness = 0.0;
        juce::Point<double> initailDividerOffset;
        std::function<std::unique_ptr<juce::Component>()> contentLeft;
        std::function<std::unique_ptr<juce::Component>()> contentRight;
        std::function<Panes()> content;
    };

    struct Layout
    {
        juce::Rectangle<double> top;
        juce::Rectangle<double> bottom;
        // The bar's place in the stack, and where its items are drawn.
        juce::Rectangle<double> barPlace;
        juce::Rectangle<double> bar;
        juce::Rectangle<double> handle;
    };

    static constexpr double handleWidth = 100.0;
    static constexpr double handleHeight = 15.0;

    explicit SplitView(Props props);
    ~SplitView() override;

    // The frames of the panes and the bar in a view of size width x height with the
    // divider moved by offsetY from the middle.
    static Layout layout(double width, double height, double dividerThickness, double offsetY);

    // The divider offset after a drag step to this location (handle coordinates),
    // or nothing when the step would leave a pane thinner than the least height.
    static std::optional<juce::Point<double>> offsetAfterDrag(double height, double dividerThickness,
                                                              double minContentTickness,
                                                              juce::Point<double> dragLocation);

    Direction getDirection() const noexcept { return direction; }
    juce::Point<double> getDividerOffset() const noexcept { return dividerOffset; }

    juce::Component* getTop() const noexcept { return top.get(); }
    juce::Component* getBottom() const noexcept { return bottom.get(); }
    CustomNavBar& getBar() noexcept { return *bar; }
    juce::Component& getHandle() noexcept;

    void resized() override;

private:
    class Handle;

    void dragChanged(juce::Point<double> location);

    Direction direction;
    double dividerThickness;
    double minContentTickness;
    juce::Point<double> dividerOffset;
    std::optional<juce::Point<int>> lastSize;

    std::unique_ptr<juce::Component> top, bottom;
    std::unique_ptr<CustomNavBar> bar;
    Handle* handle = nullptr;
};

} // namespace QuarnUI
