#pragma once

#include <juce_core/juce_core.h>

namespace kelvane
{

// Opens a web address with the desktop's handler and leaves nothing behind in
// the calling process. A plug-in runs inside a host that may stay open for
// days: every started program is a child of the host, and one that nobody
// waits for stays in the process table after it ends. On Linux the handler
// runs as a grandchild in a session of its own (the child in between ends at
// once and is waited for here), gets the address as its one argument, never
// through a shell, and none of the host's open files. Elsewhere the system's
// own call opens it.
class AddressOpener
{
public:
    // The programs tried in turn: the desktop's opener, then the system's browser.
    static juce::StringArray defaultPrograms();

    // Starts the first of the programs that can be found (a name is looked up
    // on PATH, a path is taken as it is) with the address as its argument.
    // False when none is found or no process could be started; the program's
    // own success is not waited for.
    static bool open(const juce::URL& address, const juce::StringArray& programs = defaultPrograms());

    // The text handed to the program: the whole address, an e-mail address as
    // a mailto: one.
    static juce::String argumentFor(const juce::URL& address);
};

} // namespace kelvane
