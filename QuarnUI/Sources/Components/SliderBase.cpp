/*
 * Implements a horizontal or vertical slider. SliderGeometry holds the pure maths; SliderBase
 * holds a track and a handle area, each wired to mouse bridges. A press on either starts editing
 * and reports onEditingChanged(true); drags turn pointer movement since the press into values
 * through draggedValue and setValue; a release, a command-click or destruction ends the press. The
 * value is read from props.value and goes to handlePosition, which was built with layOutHandle as
 * its callback; the region is inset by the handle's overhang so the handle fits at both ends.
 */
#include "QuarnUI/Sources/Components/SliderBase.h"

#include "QuarnUI/Sources/Modifiers/Cursor.h"

#include <cmath>

namespace QuarnUI
{

namespace SliderGeometry
{

juce::Rectangle<double> region(juce::Rectangle<double> offered, double handleHeight, bool isVertical)
{
    // A negative handle height counts as 0.
    const double thickness = juce::jmax(0.0, handleHeight);
    if (isVertical)
        return offered.withSizeKeepingCentre(juce::jmin(offered.getWidth(), thickness), offered.getHeight());
    // Example: offered 200 x 40, handle 16, horizontal: the region is 200 x 16 at y 12.
    return offered.withSizeKeepingCentre(offered.getWidth(), juce::jmin(offered.getHeight(), thickness));
}

juce::Rectangle<double> track(double width, double height, double handleHeight, bool isVertical)
{
    const juce::Point<double> centre(width / 2.0, height / 2.0);
    // The track is as thick as the handle across the axis and runs the full length along it.
    if (isVertical)
        return juce::Rectangle<double>(handleHeight, height).withCentre(centre);
    return juce::Rectangle<double>(width, handleHeight).withCentre(centre);
}

juce::Point<double> handleCentre(double value, double width, double height, bool isVertical)
{
    // Value 0 to 1 runs along the region, upwards when vertical: value 0.25 is x 50 of width 200,
    // or y 75 of height 100.
    if (isVertical)
        return {width / 2.0, (1.0 - value) * height};
    return {value * width, height / 2.0};
}

std::optional<double> draggedValue(double valueOnPressStart, juce::Point<double> locationOnPressStart,
                                   juce::Point<double> location, double width, double height, bool isVertical)
{
    // A region of zero length, or NaN, gives no value rather than a division by zero.
    const double length = isVertical ? height : width;
    if (!(length > 0.0))
        return std::nullopt;
    const double moved =
        isVertical ? location.y - locationOnPressStart.y : location.x - locationOnPressStart.x;
    // Example: start 0.5, moved 50 right over width 200 gives 0.75. The result is not clamped:
    // moving 150 gives 1.25.
    const double result = valueOnPressStart + moved / length;
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

} // namespace SliderGeometry

SliderBase::SliderBase(Props initialProps,
                       const std::function<std::unique_ptr<juce::Component>()>& makeHandle)
    : props(std::move(initialProps)), handle(makeHandle ? makeHandle() : nullptr),
      handlePosition([this] { layOutHandle(); })
{
    // An empty factory, or one that returns null, gets a plain component as the handle.
    if (handle == nullptr)
        handle = std::make_unique<juce::Component>();
    // Only a handle without its own size is made a square of the rounded handle height, e.g. 15.6
    // gives 16 x 16.
    if (handle->getWidth() <= 0 || handle->getHeight() <= 0)
    {
        const int side = juce::roundToInt(props.handleHeight);
        handle->setSize(side, side);
    }
    // The handle itself ignores the pointer, so presses reach handleArea and its bridge.
    handle->setInterceptsMouseClicks(false, false);
    // Only the track and the handle take presses: the ends kept for the handle's
    // overhang, and a region without a clickable track, let clicks through to
    // whatever lies below.
    setInterceptsMouseClicks(false, true);
    // The handle area keeps the handle's size; only its position changes later.
    handleArea.setSize(handle->getWidth(), handle->getHeight());
    handleArea.addAndMakeVisible(*handle);

    addAndMakeVisible(track);
    addAndMakeVisible(handleArea);
    // Without a clickable background the track is hidden, so only the handle takes presses.
    track.setVisible(props.backgroundClickable);

    attachMouseBridges();
    const double value = props.value ? props.value() : 0.0;
    // jumpTo sets the start position at once; a non-finite value starts at 0.
    handlePosition.jumpTo(std::isfinite(value) ? value : 0.0);
}

SliderBase::~SliderBase()
{
    // Gone under a held pointer (the window closed mid-drag): no release will come,
    // so end the press here and let the owner close what it opened.
    pressEnded();
}

void SliderBase::setProps(Props newProps)
{
    // A handle height change counts too, since it changes the region and the track's thickness.
    const bool orientationChanged =
        newProps.isVertical != props.isVertical || newProps.handleHeight != props.handleHeight;
    props = std::move(newProps);
    track.setVisible(props.backgroundClickable);
    if (orientationChanged)
    {
        updateCursors();
        resized();
    }
    // The new value is read after the props, so it comes from the new value function.
    refresh();
}

void SliderBase::refresh()
{
    // A value that is no number leaves the handle where it is.
    const double value = props.value ? props.value() : 0.0;
    if (std::isfinite(value))
        handlePosition.setTarget(value);
}

double SliderBase::handleOverhang() const
{
    // Half the handle along the axis, e.g. 10 for a 20-point-wide handle on a horizontal slider.
    return (props.isVertical ? handleArea.getHeight() : handleArea.getWidth()) / 2.0;
}

juce::Rectangle<int> SliderBase::boundsForRegion(juce::Rectangle<int> regionInParent) const
{
    const int overhang = juce::roundToInt(std::ceil(handleOverhang()));
    // The reverse of regionBounds: a region at x 100, 200 wide, with overhang 10, gives bounds at
    // x 90, 220 wide.
    return props.isVertical ? regionInParent.expanded(0, overhang) : regionInParent.expanded(overhang, 0);
}

juce::Rectangle<double> SliderBase::regionBounds() const
{
    auto offered = getLocalBounds().toDouble();
    const double overhang = std::ceil(handleOverhang());
    // The ends are kept free so the handle centred at value 0 or 1 still lies inside the
    // component.
    offered = props.isVertical ? offered.reduced(0.0, overhang) : offered.reduced(overhang, 0.0);
    return SliderGeometry::region(offered, props.handleHeight, props.isVertical);
}

juce::Point<double> SliderBase::displayedHandleCentre() const
{
    const auto r = regionBounds();
    // Uses the displayed position, which may still lag behind the target.
    return r.getPosition() + SliderGeometry::handleCentre(handlePosition.displayed(), r.getWidth(),
                                                          r.getHeight(), props.isVertical);
}

juce::Point<double> SliderBase::targetHandleCentre() const
{
    const auto r = regionBounds();
    return r.getPosition() + SliderGeometry::handleCentre(handlePosition.target(), r.getWidth(),
                                                          r.getHeight(), props.isVertical);
}

void SliderBase::setHelpText(const juce::String& text)
{
    track.setTooltip(text);
    handleArea.setTooltip(text);
}

void SliderBase::resized()
{
    // The region is cached for dragged, which measures movement against the size at the last
    // layout.
    lastRegion = regionBounds();
    const auto trackBounds = SliderGeometry::track(lastRegion.getWidth(), lastRegion.getHeight(),
                                                   props.handleHeight, props.isVertical)
                                 .translated(lastRegion.getX(), lastRegion.getY());
    track.setBounds(trackBounds.getSmallestIntegerContainer());
    layOutHandle();
}

void SliderBase::layOutHandle()
{
    const auto centre = displayedHandleCentre();
    // The handle area's size is kept; only its centre moves, rounded to whole points.
    handleArea.setBounds(juce::Rectangle<int>(handleArea.getWidth(), handleArea.getHeight())
                             .withCentre({juce::roundToInt(centre.x), juce::roundToInt(centre.y)}));
}

void SliderBase::startEditing()
{
    // A press that never saw its end (the bridge reports none after a command-click,
    // and a lost release is possible) is ended before the next one starts.
    if (editing)
        pressEnded();
    editing = true;
    if (props.onEditingChanged)
        props.onEditingChanged(true);
}

void SliderBase::pressEnded()
{
    // The guard makes ending idempotent: mouse-up, command-click, the next press and the
    // destructor may all call it, yet onEditingChanged(false) comes once per press.
    if (!editing)
        return;
    editing = false;
    if (props.onEditingChanged)
        props.onEditingChanged(false);
}

void SliderBase::trackPressed(juce::Point<double> normalisedLocation, juce::Point<double> locationInWindow)
{
    if (!isEnabled())
        return;
    startEditing();
    // A track press sets the value to the pressed point along the axis, e.g. normalised 0.3 gives
    // setValue(0.3).
    const double pressed = props.isVertical ? normalisedLocation.y : normalisedLocation.x;
    if (std::isfinite(pressed))
    {
        if (props.setValue)
            props.setValue(pressed);
        // The drag then continues from the pressed value, so later movement is relative to it.
        valueOnPressStart = pressed;
    }
    else
    {
        // A non-finite press point leaves the value alone and drags from the current value.
        valueOnPressStart = props.value ? props.value() : 0.0;
    }
    // Window coordinates stay comparable while the handle area moves under the pointer during the
    // drag.
    locationOnPressStart = locationInWindow;
}

void SliderBase::handlePressed(juce::Point<double> locationInWindow)
{
    if (!isEnabled())
        return;
    // A handle press changes nothing; only the drags that follow move the value relative to it.
    valueOnPressStart = props.value ? props.value() : 0.0;
    locationOnPressStart = locationInWindow;
    startEditing();
}

void SliderBase::dragged(juce::Point<double> locationInWindow)
{
    // Only drags of a press this slider took: a press on a disabled slider is ignored.
    if (!editing)
        return;
    const auto next =
        SliderGeometry::draggedValue(valueOnPressStart, locationOnPressStart, locationInWindow,
                                     lastRegion.getWidth(), lastRegion.getHeight(), props.isVertical);
    if (next.has_value() && props.setValue)
        props.setValue(*next);
}

void SliderBase::clicked()
{
    if (!editing)
        return;
    // Like the press handlers, clicks and double-clicks count only while a press this slider took
    // is open.
    if (props.onClick)
        props.onClick();
}

void SliderBase::doubleClicked()
{
    if (!editing)
        return;
    if (props.onDoubleTap)
        props.onDoubleTap();
}

void SliderBase::attachMouseBridges()
{
    // Both areas get the same drag, release, click and double-click callbacks; only the press
    // callback differs.
    const auto bridgeTo = [this](juce::Component& area, MouseEventCallback onPress)
    {
        MouseEventBridgingView callbacks;
        callbacks.onMouseDown = std::move(onPress);
        callbacks.onMouseDragged = [this](const MouseEvent& e) { dragged(e.locationInWindow); };
        callbacks.onDoubleClick = [this](const MouseEvent&) { doubleClicked(); };
        callbacks.onMouseUp = [this](const MouseEvent&) { pressEnded(); };
        // A command-click reports no mouse-up: it ends the press all the same, so a
        // gesture opened by the press is closed.
        callbacks.onCommandClick = [this](const MouseEvent&) { pressEnded(); };
        callbacks.onClick = [this](const MouseEvent&) { clicked(); };
        return addMouseEventBridge(area, std::move(callbacks));
    };
    trackBridge = bridgeTo(track, [this](const MouseEvent& e)
                           { trackPressed(e.normalizedLocationInView, e.locationInWindow); });
    handleBridge = bridgeTo(handleArea, [this](const MouseEvent& e) { handlePressed(e.locationInWindow); });
    updateCursors();
}

void SliderBase::updateCursors()
{
    // The resize cursor matches the axis: up-down for vertical, left-right for horizontal, on both
    // the track and the handle.
    const auto resize =
        props.isVertical ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::LeftRightResizeCursor;
    QuarnUI::cursor(track, resize);
    QuarnUI::cursor(handleArea, resize);
}

} // namespace QuarnUI
