/*
 * Opens a second connection to the X server through libX11, loaded at run time with dlopen, and
 * asks that connection where a given window sits. open checks DISPLAY, then the library, then the
 * connection, and each failure leaves a reason in whyNot. placementOf installs a temporary error
 * handler for its three requests, so a window that vanished gives no answer rather than an error.
 * watchForLostConnection chains a process-wide I/O error handler that sets a flag and then calls
 * the one it replaced. stopWatching puts that handler back, and the destructor stops watching
 * before closing the connection.
 */
#include "X11Display.h"

#include <X11/Xlib.h>
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>

namespace kelvane::standalone
{
struct X11Display::Library
{
    Library()
    {
        // RTLD_LOCAL keeps the symbols out of the global namespace; a failed load leaves every
        // pointer null, so isLoaded is false.
        handle = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        openDisplay = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(handle, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(handle, "XCloseDisplay"));
        getWindowAttributes =
            reinterpret_cast<decltype(&XGetWindowAttributes)>(dlsym(handle, "XGetWindowAttributes"));
        translateCoordinates =
            reinterpret_cast<decltype(&XTranslateCoordinates)>(dlsym(handle, "XTranslateCoordinates"));
        queryTree = reinterpret_cast<decltype(&XQueryTree)>(dlsym(handle, "XQueryTree"));
        free = reinterpret_cast<decltype(&XFree)>(dlsym(handle, "XFree"));
        setErrorHandler = reinterpret_cast<decltype(&XSetErrorHandler)>(dlsym(handle, "XSetErrorHandler"));
        setIOErrorHandler =
            reinterpret_cast<decltype(&XSetIOErrorHandler)>(dlsym(handle, "XSetIOErrorHandler"));
        // libX11 1.7 and later only.
        setIOErrorExitHandler =
            reinterpret_cast<SetIOErrorExitHandler>(dlsym(handle, "XSetIOErrorExitHandler"));
    }

    ~Library()
    {
        if (handle != nullptr)
            dlclose(handle);
    }

    bool isLoaded() const
    {
        // Every function the class calls must be found; setIOErrorExitHandler alone may be
        // missing, and open skips it then.
        return openDisplay != nullptr && closeDisplay != nullptr && getWindowAttributes != nullptr &&
               translateCoordinates != nullptr && queryTree != nullptr && free != nullptr &&
               setErrorHandler != nullptr && setIOErrorHandler != nullptr;
    }

    using SetIOErrorExitHandler = void (*)(Display*, void (*)(Display*, void*), void*);

    void* handle = nullptr;
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XGetWindowAttributes) getWindowAttributes = nullptr;
    decltype(&XTranslateCoordinates) translateCoordinates = nullptr;
    decltype(&XQueryTree) queryTree = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XSetErrorHandler) setErrorHandler = nullptr;
    decltype(&XSetIOErrorHandler) setIOErrorHandler = nullptr;
    SetIOErrorExitHandler setIOErrorExitHandler = nullptr;
};

namespace
{
// Xlib's I/O error handler is one for the whole process.
std::atomic<bool> lost{false};
// The handler in place when watching began, kept so noteLostConnection can pass the error on.
XIOErrorHandler handlerBefore = nullptr;

int noteLostConnection(Display* connection)
{
    lost = true;
    // With no earlier handler, this returns 0 after setting the flag.
    return handlerBefore != nullptr ? handlerBefore(connection) : 0;
}
} // namespace

std::unique_ptr<X11Display> X11Display::open(std::string& whyNot)
{
    // An unset or empty DISPLAY fails before the library is even loaded.
    const auto* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
    {
        whyNot = "the environment variable DISPLAY is not set";
        return {};
    }

    auto library = std::make_unique<Library>();
    if (!library->isLoaded())
    {
        whyNot = "the X11 library (libX11.so.6) cannot be loaded";
        return {};
    }

    // On any failure from here, the library's unique_ptr unloads it as open returns.
    auto* display = library->openDisplay(name);
    if (display == nullptr)
    {
        whyNot = "the display \"" + std::string(name) + "\" (DISPLAY) cannot be opened";
        return {};
    }

    // A question asked after the server went away returns, as the framework's
    // do, rather than end the process.
    if (library->setIOErrorExitHandler != nullptr)
        library->setIOErrorExitHandler(
            display, [](Display*, void*) {}, nullptr);

    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<X11Display>(new X11Display(std::move(library), display, name));
}

X11Display::X11Display(std::unique_ptr<Library> libraryToUse, void* displayToUse, std::string name)
    : library(std::move(libraryToUse)), display(displayToUse), displayName(std::move(name))
{
}

X11Display::~X11Display()
{
    stopWatching();
    library->closeDisplay(static_cast<Display*>(display));
}

void X11Display::watchForLostConnection()
{
    // A second call would overwrite handlerBefore with our own handler, making it call itself.
    if (watching)
        return;

    watching = true;
    // setIOErrorHandler returns the handler it replaced, which is kept for chaining.
    handlerBefore = library->setIOErrorHandler(&noteLostConnection);
}

void X11Display::stopWatching()
{
    if (!watching)
        return;

    watching = false;
    // Putting the earlier handler back also returns the one in place now; if that is not ours, it
    // was installed after us, and the next line reinstates it.
    const auto current = library->setIOErrorHandler(handlerBefore);

    // Another handler came after ours: it stays.
    if (current != &noteLostConnection)
        library->setIOErrorHandler(current);

    handlerBefore = nullptr;
}

bool X11Display::connectionLost() const
{
    // The flag is never cleared, so it stays set once any break was seen.
    return lost;
}

std::optional<X11Display::Placement> X11Display::placementOf(unsigned long window) const
{
    auto* connection = static_cast<Display*>(display);

    // A window that went away between the question and the answer is an
    // error the library would end the process for; the framework's handler
    // is not ours to replace for longer than the question.
    static bool failed = false;
    // The handler is a captureless lambda turned into a function pointer, so it can reach only a
    // static; the flag is reset before each question.
    failed = false;
    const auto previous = library->setErrorHandler(
        [](Display*, XErrorEvent*)
        {
            failed = true;
            return 0;
        });

    XWindowAttributes attributes{};
    // Each request runs only if the one before succeeded: the attributes give the root,
    // translating the window's origin to the root gives its screen position, and the tree query
    // gives its parent.
    const auto known = library->getWindowAttributes(connection, window, &attributes) != 0;
    int x = 0, y = 0;
    Window child = 0;
    const auto placed = known && library->translateCoordinates(connection, window, attributes.root, 0, 0, &x,
                                                               &y, &child) != 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;
    const auto related =
        placed && library->queryTree(connection, window, &root, &parent, &children, &numChildren) != 0;
    // The children list is allocated by the library and must be released through XFree.
    if (children != nullptr)
        library->free(children);
    library->setErrorHandler(previous);

    // An error reported through the handler discards the answer even when every call returned
    // success.
    if (!related || failed)
        return {};
    // attributes.x and y are relative to the parent, so when the parent is not the root they are
    // the place inside the frame.
    return Placement{x, y, attributes.map_state == IsViewable, parent != root, attributes.x, attributes.y};
}
} // namespace kelvane::standalone
