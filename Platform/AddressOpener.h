#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace kelvane
{

// Opens a web address with the desktop's handler and leaves nothing behind in
// the calling process. A plug-in runs inside a host that may stay open for
// days and may hold gigabytes, and may be unloaded while a browser it started
// runs on. On Linux each program is started through a short-lived /bin/sh,
// itself started without copying the host (it shares the host's memory until
// its exec, so the host's pages are not made copy-on-write and none of its
// fork handlers run). The shell runs the program with the address as its one
// argument (never inside the shell's text), with no input, none of the host's
// open files, a session of its own and the signals a new program expects: an
// empty mask, the default action for each signal the host handles, and the
// end of a child not ignored (what the host ignores otherwise stays ignored,
// as under nohup). The opener waits for the shell only, through its process
// descriptor where the system gives one, from the message thread's event loop.
// Where it gives none, the shell is signalled and waited for by its process
// id only while its entry in /proc shows that nobody else has waited for it:
// in a host that waits for any child, the id of a shell whose end the host
// took may be a child of the host's own by the time the opener looks, and
// that child is never ended or waited for. The shell ends with the program,
// or is ended when the watch time is up, and the program runs on without it.
// At shutdown an unfinished shell is ended and waited for at once, so no code
// of the plug-in runs once the framework has shut down. A program that ends in
// failure within the watch time (an opener that finds no browser) passes the
// turn to the next one.
//
// In a host that reaps its orphaned descendants (a subreaper), a program that
// outlives the watch time, and whatever a program leaves running in the
// background (an opener that hands the address to a browser it starts), is
// the host's own child once its shell has gone: the host reaps it, as it
// reaps every orphan.
//
// Elsewhere the system's own call opens the address.
class AddressOpener
{
public:
    // Called on the message thread when no program took the address.
    using NotOpened = std::function<void()>;

    // The programs tried in turn: the desktop's opener, the system's choice of
    // browser, then the system's graphical browser.
    static juce::StringArray defaultPrograms();

    // How long a started program is watched by default: one that ends in
    // failure within this time did not open the address; one still running
    // then, or one that ends well, did.
    static constexpr int watchMilliseconds = 2000;

    // The watch time of later clicks in this process (0: the default). Only
    // for a machine too loaded for a failing opener to end within the default
    // (the Standalone's real-window tests).
    static void setWatchTime(int milliseconds);
    static int getWatchTime();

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

    // What the system offers for watching a started program. Tests narrow it
    // to take the paths of older kernels and of sandboxes on any kernel.
    struct System
    {
        // The error a start that asks for the program's process descriptor
        // fails with (a sandbox's filter, a kernel before 5.2), or 0.
        int descriptorStartError = 0;
        // Whether a descriptor can be had for a started process (Linux 5.4 on:
        // opened and waited on).
        bool givesDescriptors = true;
        // Whether the end of a process that someone else waited for is kept
        // for its descriptor (Linux 6.15 on).
        bool keepsEnds = true;
    };

    // The system narrowed for as long as this lives (message thread).
    class ScopedSystem
    {
    public:
        explicit ScopedSystem(System narrowed);
        ~ScopedSystem();
        ScopedSystem(const ScopedSystem&) = delete;
        ScopedSystem& operator=(const ScopedSystem&) = delete;

    private:
        System previous;
    };
};

} // namespace kelvane
