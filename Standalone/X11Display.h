#pragma once

#include <memory>
#include <optional>
#include <string>

// The X server as the Standalone asks it, through the X11 library the
// framework loads as well (nothing links it). Kept apart from the framework's
// headers, whose names Xlib's macros would clash with.
namespace kelvane::standalone
{
// A connection of its own to the display the application shows its window on.
class X11Display
{
public:
    // The connection, or nothing and why the application cannot show a window.
    static std::unique_ptr<X11Display> open(std::string& whyNot);
    ~X11Display();

    struct Placement
    {
        int x = 0, y = 0; // the top-left corner on the screen, in physical pixels
        bool viewable = false;
        bool framed = false; // a child of a window manager's frame, not of the root window
        int xInParent = 0, yInParent = 0; // inside the frame, when framed
    };

    // Where the window is, whether it is on the screen and whether a window
    // manager holds it in a frame of its own.
    std::optional<Placement> placementOf(unsigned long window) const;

    // From now until stopWatching() or the end, notes when any connection of
    // the process to an X server breaks, the framework's included: the I/O
    // error handler in place (the framework's) still runs after.
    void watchForLostConnection();
    void stopWatching();
    bool connectionLost() const;

    const std::string& name() const { return displayName; }

    struct Library;

private:
    X11Display(std::unique_ptr<Library>, void* display, std::string name);

    std::unique_ptr<Library> library;
    void* display;
    std::string displayName;
    bool watching = false;
};
} // namespace kelvane::standalone
