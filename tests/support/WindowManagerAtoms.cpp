/*
 * Loads libX11 at run time by name and looks up its functions by symbol, so a missing library or
 * symbol returns null or does nothing instead of failing. One function opens a display connection
 * and interns window-manager atoms on it; the other closes that connection through the same
 * lookup.
 */
#include "WindowManagerAtoms.h"

#include <dlfcn.h>

#include <initializer_list>

namespace kelvane::test
{

void* internWindowManagerAtoms()
{
    auto* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (x11 == nullptr)
        return nullptr;
    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    // A null name makes XOpenDisplay use the DISPLAY environment variable; with no reachable
    // server it returns null.
    auto* display = openDisplay != nullptr ? openDisplay(nullptr) : nullptr;
    // A display opened without XInternAtom is still returned, so the caller can close it.
    if (display == nullptr || internAtom == nullptr)
        return display;
    for (const char* name :
         {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_PING",
          "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
        internAtom(display, name, 0);
    return display;
}

void closeWindowManagerAtomsConnection(void* display)
{
    if (display == nullptr)
        return;
    auto* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (x11 == nullptr)
        return;
    using CloseDisplay = int (*)(void*);
    if (auto closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay")))
        closeDisplay(display);
    // Drops the reference this call's dlopen took.
    dlclose(x11);
}

} // namespace kelvane::test
