#include "WindowPlace.h"

namespace kelvane::standalone
{
WindowPlace::WindowPlace(juce::Component& windowToWatch, const X11Display& displayToAsk)
    : window(windowToWatch), display(displayToAsk)
{
}

void WindowPlace::windowShowing()
{
    requested = juce::Desktop::getInstance().getDisplays().logicalToPhysical(window.getPosition());

    // The framework asks for the window's place again at its first paint. A
    // window manager that frames the window (twm) takes that as a move of the
    // framed window, placed lower by the title bar or not depending on whether
    // it framed the window before the paint. Painted once before it shows, the
    // window asks for its place before any window manager sees it.
    if (auto* peer = window.getPeer())
    {
        peer->repaint(window.getLocalBounds());
        peer->performAnyPendingRepaintsNow();
    }

    startTimer(20);
}

juce::Point<int> WindowPlace::placeToKeep() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    return displays.physicalToLogical(displays.logicalToPhysical(window.getPosition()) - displacement);
}

void WindowPlace::timerCallback()
{
    if (auto* peer = window.getPeer())
    {
        const auto placement =
            display.placementOf((unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle());

        if (placement.has_value() && !placement->viewable && ++ticks < maximumTicks)
            return;

        if (placement.has_value() && placement->viewable)
            displacement = {placement->x - requested.x, placement->y - requested.y};
    }
    else if (++ticks < maximumTicks)
    {
        return;
    }

    stopTimer();
}
} // namespace kelvane::standalone
