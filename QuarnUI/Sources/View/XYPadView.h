#pragma once

#include "QuarnBasics/Sources/Utils/Clamped.h"
#include "QuarnUI/Sources/MouseEvents/MouseEventBridge.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace QuarnUI
{

// A two-dimensional control surface: a rounded pad with a white knob placed by
// two coordinates from -1 to 1 (0 is the centre, +1 the right and bottom edges).
// The pad never moves the knob itself: it reports presses and drags on the
// knob's disc, and its owner updates it with a new point.
//
// The component reserves a margin around the pad so that a knob on an edge or a
// corner, half outside the pad, is still drawn and still takes presses.
class XYPadView : public juce::Component
{
public:
    // A drag as the pad reports it, in pad coordinates (origin at the pad's
    // top-left corner, y downwards).
    struct DragValue
    {
        juce::Point<double> startLocation;
        juce::Point<double> location;

        juce::Point<double> translation() const { return location - startLocation; }
    };

    // What the owner needs to turn a drag into a point: the pad's size.
    struct PadGeometry
    {
        juce::Point<double> size;
    };

    struct Props
    {
        juce::Point<double> offsetFromCenter;
        std::function<void()> onPressStart;
        std::function<void(const DragValue&, const PadGeometry&)> onDrag;
        std::function<void(const DragValue&)> onDragEnd;
        // The pad's fill; without one the theme's foreground colour.
        std::optional<juce::Colour> foregroundStyle;
    };

    explicit XYPadView(Props props = {});
    ~XYPadView() override;

    void update(Props props);

    double getOffsetX() const noexcept { return offsetX; }
    double getOffsetY() const noexcept { return offsetY; }

    // The pad inside a component of these bounds: inset so that a knob centred on a
    // corner still fits.
    static juce::Rectangle<double> padFrame(juce::Rectangle<double> bounds);
    // The knob's disc in pad coordinates for a pad of this size.
    static juce::Rectangle<double> knobFrame(juce::Point<double> padSize, double offsetX, double offsetY);

    juce::Rectangle<double> getPadBounds() const;
    juce::Rectangle<double> getKnobBounds() const;

    void paint(juce::Graphics& g) override;

private:
    void setOffsets(juce::Point<double> point);
    bool knobContains(juce::Point<double> padPoint) const;

    // A press, its movements and its end, in component coordinates.
    void pressBegan(juce::Point<double> position);
    void pressMoved(juce::Point<double> position);
    void pressEnded(juce::Point<double> position);
    // A bridge event's location with y measured downwards.
    juce::Point<double> positionOf(const MouseEvent& event) const;

    QuarnBasics::Clamped<double> offsetX{0.0, {-1.0, 1.0}};
    QuarnBasics::Clamped<double> offsetY{0.0, {-1.0, 1.0}};
    Props props;
    std::optional<juce::Point<double>> pressStart;
    std::unique_ptr<MouseEventBridge> bridge;
};

} // namespace QuarnUI
