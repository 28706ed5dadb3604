#pragma once

#include "QuarnUI/Sources/MouseEvents/MouseEventBridge.h"
#include "QuarnUI/Sources/Utils/EaseOutAnimation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace QuarnUI
{

// Where things sit on a slider, as pure functions of its size and value.
// Region coordinates: origin at the region's top-left corner, y downwards.
namespace SliderGeometry
{
// The slider's region inside the space it is offered: across its axis at most
// `handleHeight`, centred.
juce::Rectangle<double> region(juce::Rectangle<double> offered, double handleHeight, bool isVertical);

// The clickable track inside a region of the given size: the whole length,
// `handleHeight` thick, centred.
juce::Rectangle<double> track(double width, double height, double handleHeight, bool isVertical);

// The handle's centre for a value: value 0 at the left end (vertical: the bottom), 1
// at the right end (vertical: the top). Values outside 0...1 lie beyond the ends.
juce::Point<double> handleCentre(double value, double width, double height, bool isVertical);

// The value a drag writes: the value at the press plus the pointer's movement along
// the axis (window coordinates, y upwards) over the slider's length. Nothing for a
// slider without length, or for a result that is not finite.
std::optional<double> draggedValue(double valueOnPressStart, juce::Point<double> locationOnPressStart,
                                   juce::Point<double> location, double width, double height,
                                   bool isVertical);
} // namespace SliderGeometry

// A horizontal or vertical track with a handle view at a normalised value. Presses
// and drags arrive through the mouse-event bridge and write the value through the
// binding, unclamped; the owner decides what values mean. A press on the handle drags
// relative to where the value was; a press on the track first jumps to the pressed
// point.
//
// Every press that reports the start of editing reports its end exactly once, also
// after a command-click (for which the bridge reports no mouse-up), when a new
// press arrives before the last one ended and when the slider is destroyed while
// pressed.
//
// The component is larger than the slider's region along the axis by half the
// handle's extent at each end, so a handle at either end is drawn whole:
// `boundsForRegion` gives the bounds that place the region where the owner wants it.
class SliderBase : public juce::Component
{
public:
    struct Props
    {
        // The binding: reads and writes go straight through it.
        std::function<double()> value;
        std::function<void(double)> setValue;
        // True when a press starts, false when it ends.
        std::function<void(bool)> onEditingChanged;
        std::function<void()> onDoubleTap;
        std::function<void()> onClick;
        double handleHeight = 20.0;
        bool backgroundClickable = true;
        bool isVertical = false;
    };

    // The handle is built once, here. A handle without a size gets a square of
    // `handleHeight`.
    SliderBase(Props props, const std::function<std::unique_ptr<juce::Component>()>& makeHandle);
    ~SliderBase() override;

    // A rebuild with new arguments: the press state stays, the handle glides to the
    // value the binding now reads.
    void setProps(Props newProps);
    const Props& getProps() const noexcept { return props; }

    // Reads the binding again and moves the handle to it.
    void refresh();

    // Half the handle's extent along the axis: how far the component reaches beyond
    // the region at each end.
    double handleOverhang() const;
    // The component's bounds for a region with the given bounds in the parent.
    juce::Rectangle<int> boundsForRegion(juce::Rectangle<int> regionInParent) const;

    // The region in the component's coordinates; its size is what drags divide by.
    juce::Rectangle<double> regionBounds() const;
    // The handle's centre where it is drawn now (it may still be gliding), and
    // where it is heading, in the component's coordinates.
    juce::Point<double> displayedHandleCentre() const;
    juce::Point<double> targetHandleCentre() const;

    juce::Component& getHandle() noexcept { return *handle; }
    juce::Component& getTrack() noexcept { return track; }
    juce::Component& getHandleArea() noexcept { return handleArea; }

    // Help text for the whole slider, handle and track included.
    void setHelpText(const juce::String& text);

    void resized() override;

private:
    struct Area : juce::Component, juce::SettableTooltipClient
    {
    };

    void trackPressed(juce::Point<double> normalisedLocation, juce::Point<double> locationInWindow);
    void handlePressed(juce::Point<double> locationInWindow);
    void dragged(juce::Point<double> locationInWindow);
    void clicked();
    void doubleClicked();
    void pressEnded();
    void startEditing();
    void layOutHandle();
    void attachMouseBridges();
    void updateCursors();

    Props props;
    Area track;
    Area handleArea;
    std::unique_ptr<juce::Component> handle;
    std::unique_ptr<MouseEventBridge> trackBridge;
    std::unique_ptr<MouseEventBridge> handleBridge;
    EaseOutAnimation handlePosition;

    double valueOnPressStart = 0.0;
    juce::Point<double> locationOnPressStart;
    bool editing = false;
    juce::Rectangle<double> lastRegion;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SliderBase)
};

} // namespace QuarnUI
