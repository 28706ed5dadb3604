#include "WindowPlace.h"

namespace kelvane::standalone
{
WindowPlace::WindowPlace(juce::Component& windowToWatch, const X11Display& displayToAsk)
    : window(&windowToWatch), display(displayToAsk)
{
    window->addComponentListener(this);
}

WindowPlace::~WindowPlace()
{
    if (window != nullptr)
        window->removeComponentListener(this);
}

void WindowPlace::windowShowing()
{
    kept = window->getPosition();
    requested = juce::Desktop::getInstance().getDisplays().logicalToPhysical(kept);

    // The framework asks for the window's place again at its first paint. A
    // window manager that frames the window (twm) takes that as a move of the
    // framed window, placed lower by the title bar or not depending on whether
    // it framed the window before the paint. Painted once before it shows, the
    // window asks for its place before any window manager sees it.
    if (auto* peer = window->getPeer())
    {
        peer->repaint(window->getLocalBounds());
        peer->performAnyPendingRepaintsNow();
    }

    startTimer(20);
}

juce::Point<int> WindowPlace::placeToKeep() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    return displays.physicalToLogical(displays.logicalToPhysical(kept) - displacement);
}

std::optional<X11Display::Placement> WindowPlace::note()
{
    auto* peer = window != nullptr ? window->getPeer() : nullptr;

    if (peer == nullptr)
        return {};

    const auto placement = display.placementOf((unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle());

    if (!placement.has_value() || !placement->viewable)
        return placement;

    // Back on the root window after a frame held it: the window manager let
    // it go (it ended, or the X server is ending), and where it lands is not
    // where the user left it. Moved inside its frame: the window manager
    // rearranges it, as twm does as it ends, before it lets it go.
    if (placement->framed)
    {
        const juce::Point<int> inFrame{placement->xInParent, placement->yInParent};
        const auto rearranged = placeInFrame.has_value() && *placeInFrame != inFrame;
        placeInFrame = inFrame;
        framedOnce = true;

        if (rearranged)
            return placement;
    }
    else if (framedOnce)
    {
        return placement;
    }

    kept = window->getPosition();
    return placement;
}

void WindowPlace::componentMovedOrResized(juce::Component&, bool wasMoved, bool)
{
    // Before the first look, the displacement is not known yet: that look notes the place.
    if (wasMoved && !isTimerRunning())
        note();
}

void WindowPlace::componentBeingDeleted(juce::Component& component)
{
    component.removeComponentListener(this);
    window = nullptr;
    stopTimer();
}

void WindowPlace::timerCallback()
{
    if (window != nullptr && window->getPeer() != nullptr)
    {
        const auto placement = note();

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
