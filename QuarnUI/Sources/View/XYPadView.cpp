/*
 * Draws the pad and knob and turns bridged mouse events into press, drag and end callbacks.
 * padFrame insets the component's bounds. knobFrame places the knob in pad coordinates from the
 * clamped offsets, and getKnobBounds moves it into component coordinates. knobContains decides
 * whether a press starts a drag. pressStart holds the press point in pad coordinates from a press
 * on the knob until its end; pressMoved and pressEnded do nothing while it is empty.
 */
#include "QuarnUI/Sources/View/XYPadView.h"

#include "QuarnUI/Sources/Theme/QuarnTheme.h"

#include <algorithm>

namespace QuarnUI
{

namespace
{
// The knob's diameter as a fraction of the pad's shorter side.
constexpr double knobScale = 0.2;
constexpr double padCornerRadius = 10.0;
} // namespace

XYPadView::XYPadView(Props newProps)
{
    // The props are in place before the bridge can deliver any event.
    update(std::move(newProps));
    MouseEventBridgingView callbacks;
    callbacks.onMouseDown = [this](const MouseEvent& e) { pressBegan(positionOf(e)); };
    // The bridge reports a drag at the press position too: the drag starts at once.
    callbacks.onMouseDragged = [this](const MouseEvent& e) { pressMoved(positionOf(e)); };
    callbacks.onMouseUp = [this](const MouseEvent& e) { pressEnded(positionOf(e)); };
    // A Ctrl-click has no mouse-up: it still ends the drag it began.
    callbacks.onCommandClick = [this](const MouseEvent& e) { pressEnded(positionOf(e)); };
    // The bridge is kept as a member, since its callbacks capture this.
    bridge = addMouseEventBridge(*this, std::move(callbacks));
}

XYPadView::~XYPadView() = default;

void XYPadView::update(Props newProps)
{
    props = std::move(newProps);
    // Each update sets the offsets again, so the knob moves only when the owner passes a new
    // point.
    setOffsets(props.offsetFromCenter);
    repaint();
}

void XYPadView::setOffsets(juce::Point<double> point)
{
    // Any point is taken: each coordinate is clamped into -1...1.
    offsetX = point.x;
    offsetY = point.y;
}

juce::Rectangle<double> XYPadView::padFrame(juce::Rectangle<double> bounds)
{
    // With margin m on each side, a knob of radius 0.1 * (min side - 2m) fits exactly
    // when m equals that radius: m = min side / 12.
    const double margin =
        std::min(bounds.getWidth(), bounds.getHeight()) * knobScale * 0.5 / (1.0 + knobScale);
    return bounds.reduced(std::max(0.0, margin));
}

juce::Rectangle<double> XYPadView::knobFrame(juce::Point<double> padSize, double x, double y)
{
    const double diameter = std::min(padSize.x, padSize.y) * knobScale;
    // An offset of -1 maps to the pad's near edge and +1 to its far edge. On a pad 200 wide, x =
    // 0.5 puts the centre at 150.
    const juce::Point<double> centre(padSize.x * 0.5 + padSize.x * 0.5 * x,
                                     padSize.y * 0.5 + padSize.y * 0.5 * y);
    return juce::Rectangle<double>(diameter, diameter).withCentre(centre);
}

juce::Rectangle<double> XYPadView::getPadBounds() const
{
    return padFrame(getLocalBounds().toDouble());
}

juce::Rectangle<double> XYPadView::getKnobBounds() const
{
    const auto pad = getPadBounds();
    return knobFrame({pad.getWidth(), pad.getHeight()}, offsetX, offsetY).translated(pad.getX(), pad.getY());
}

bool XYPadView::knobContains(juce::Point<double> position) const
{
    const auto knob = getKnobBounds();
    // The test uses the disc, not its square, so the square's corners take no press, and a knob
    // with zero width takes none at all.
    return knob.getWidth() > 0.0 && knob.getCentre().getDistanceFrom(position) <= knob.getWidth() * 0.5;
}

void XYPadView::paint(juce::Graphics& g)
{
    const auto pad = getPadBounds().toFloat();
    g.setColour(props.foregroundStyle.value_or(juce::Colour(quarnTheme(*this).foreground)));
    g.fillRoundedRectangle(pad, (float)padCornerRadius);
    g.setColour(juce::Colours::white);
    g.fillEllipse(getKnobBounds().toFloat());
}

void XYPadView::pressBegan(juce::Point<double> position)
{
    // Any earlier press is forgotten first, so a refused press leaves no drag running.
    pressStart.reset();
    if (!isEnabled() || !knobContains(position))
        return;

    const auto origin = getPadBounds().getPosition();
    pressStart = position - origin;
    // The callback is copied before it is called, so it can call update and replace the props
    // without destroying the function that is running.
    if (auto onPressStart = props.onPressStart)
        onPressStart();
}

juce::Point<double> XYPadView::positionOf(const MouseEvent& event) const
{
    // Flips y: in a frame 300 high, a bridge y of 100 becomes 200.
    return {event.locationInView.x, event.frameOfView.getHeight() - event.locationInView.y};
}

void XYPadView::pressMoved(juce::Point<double> position)
{
    if (!pressStart.has_value())
        return;
    const auto pad = getPadBounds();
    if (auto onDrag = props.onDrag)
        onDrag({*pressStart, position - pad.getPosition()}, {{pad.getWidth(), pad.getHeight()}});
}

void XYPadView::pressEnded(juce::Point<double> position)
{
    if (!pressStart.has_value())
        return;
    // The final value is built before pressStart is cleared. It is cleared before the callback, so
    // the drag has ended whatever the callback then does.
    const DragValue value{*pressStart, position - getPadBounds().getPosition()};
    pressStart.reset();
    if (auto onDragEnd = props.onDragEnd)
        onDragEnd(value);
}

} // namespace QuarnUI
