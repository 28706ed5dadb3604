#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace kelvane
{

// Opens a web address with the desktop's handler and leaves nothing behind in
// the calling process. A plug-in runs inside a host that may stay open for
// days and may hold gigabytes: every started program is a child of the host,
// and one that nobody waits for stays in the process table after it ends. On
// Linux each program is started without copying the host (it shares the
// host's memory until its exec, so the host's pages are not made
// copy-on-write and none of its fork handlers run), with the address as its
// one argument, never through a shell, with no input, none of the host's open
// files, signals as a new program expects them, and a session of its own. The
// opener waits for every program it started itself, from the message thread's
// event loop, so a host that never waits for its children, or is the reaper
// of its descendants, keeps none. A program that ends in failure soon after it
// starts (an opener that finds no browser) passes the turn to the next one.
// Elsewhere the system's own call opens the address.
class AddressOpener
{
public:
    // Called on the message thread when no program took the address.
    using NotOpened = std::function<void()>;

    // The programs tried in turn: the desktop's opener, the system's choice of
    // browser, then the system's graphical browser.
    static juce::StringArray defaultPrograms();

    // How long a started program is watched: one that ends in failure within
    // this time did not open the address; one still running then, or one that
    // ends well, did.
    static constexpr int watchMilliseconds = 2000;

    // Starts the first of the programs that can be found (a name is looked up
    // on PATH, a path is taken as it is) with the address as its argument, and
    // the next when it fails within the watch time. False at once when none is
    // found or no process could be started. `whenNotOpened` is called on the
    // message thread, after this returns, once no program took the address.
    // Call it on the message thread.
    static bool open(const juce::URL& address, const juce::StringArray& programs = defaultPrograms(),
                     NotOpened whenNotOpened = {});

    // The programs started by the opener that it has not yet waited for, in
    // this process: running, or ended a moment ago.
    static int programsRunning();

    // The text handed to the program: the whole address, an e-mail address as
    // a mailto: one.
    static juce::String argumentFor(const juce::URL& address);
};

} // namespace kelvane
