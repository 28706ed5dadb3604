#pragma once

#include <juce_graphics/juce_graphics.h>

namespace QuarnUI
{

// One mouse event as the views see it. Positions are in points with y growing
// upwards from the bottom-left corner (the framework measures downwards; the
// bridge converts in one place).
struct MouseEvent
{
    // The bridged view's frame in its parent.
    juce::Rectangle<double> frameOfView;
    // The window's frame on the screen; all zero when the view is in no window.
    juce::Rectangle<double> frameOfWindow;
    // The location from the window's bottom-left corner.
    juce::Point<double> locationInWindow;
    // The location from the view's bottom-left corner.
    juce::Point<double> locationInView;
    // locationInView divided by the view's size: (0, 0) bottom-left, (1, 1)
    // top-right, beyond 0 ... 1 when a drag leaves the view.
    juce::Point<double> normalizedLocationInView;

    bool operator==(const MouseEvent&) const = default;
};

} // namespace QuarnUI
