#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "X11Display.h"

namespace kelvane::standalone
{
// The window's place to keep for the next start, noted as the window goes:
// the last place seen while it was on the screen and held by the window
// manager (or never framed by one), never where it lands as it is let go.
// When the X server ends (a logout), the window manager's frame goes first
// and the server puts the window back on the root window, at the frame's
// corner or at none; a place read then would open the next start in the
// top-left corner. A window manager that ends on its own moves the window
// inside its frame first (twm, to where it will put it): no place then either.
//
// Also where the window manager put the window, against where it was asked
// to. One that frames the window without saying how large its frame is (twm)
// puts the window lower and to the right of the place asked for, by its title
// bar and border: the framework, which keeps the window's own top-left corner,
// would move the window by that much at every start. Once the window is on
// the screen, placed by the window manager before the user can move it, the
// difference is what to take off the place kept.
class WindowPlace final : private juce::Timer, private juce::ComponentListener
{
public:
    WindowPlace(juce::Component& windowToWatch, const X11Display& displayToAsk);
    ~WindowPlace() override;

    // Just before the window shows, where the framework placed it.
    void windowShowing();

    // The place to ask for at the next start, so that the window appears
    // where it was last seen.
    juce::Point<int> placeToKeep() const;

private:
    void timerCallback() override;
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted(juce::Component&) override;

    // Asks the server where the window is, and keeps the place while the
    // window shows and is its window manager's, or was never framed.
    std::optional<X11Display::Placement> note();

    // A window that is not on the screen after a minute is not placed by a window manager.
    static constexpr int maximumTicks = 3000;

    juce::Component* window;
    const X11Display& display;
    juce::Point<int> requested, displacement, kept;
    std::optional<juce::Point<int>> placeInFrame;
    bool framedOnce = false;
    int ticks = 0;
};
} // namespace kelvane::standalone
