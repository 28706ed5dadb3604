#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "X11Display.h"

namespace kelvane::standalone
{
// Where the window manager put the window, against where it was asked to.
// One that frames the window without saying how large its frame is (twm)
// puts the window lower and to the right of the place asked for, by its title
// bar and border: the framework, which keeps the window's own top-left corner,
// would move the window by that much at every start. Once the window is on
// the screen, placed by the window manager before the user can move it, the
// difference is what to take off the place kept.
class WindowPlace final : private juce::Timer
{
public:
    WindowPlace(juce::Component& windowToWatch, const X11Display& displayToAsk);

    // Just before the window shows, where the framework placed it.
    void windowShowing();

    // The place to ask for at the next start, so that the window appears where it is now.
    juce::Point<int> placeToKeep() const;

private:
    void timerCallback() override;

    // A window that is not on the screen after a minute is not placed by a window manager.
    static constexpr int maximumTicks = 3000;

    juce::Component& window;
    const X11Display& display;
    juce::Point<int> requested, displacement;
    int ticks = 0;
};
} // namespace kelvane::standalone
