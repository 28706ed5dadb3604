#pragma once

namespace kelvane::test
{

// Without a window manager an X display lacks the atoms the framework looks up
// (WM_STATE, ...) and it would use atom 0; interning them first, on a connection
// held open for the whole run, gives it real ones. Returns that connection (an
// X display pointer), or null when there is no display.
void* internWindowManagerAtoms();

// Closes that connection, once the framework is done with the display.
void closeWindowManagerAtomsConnection(void* display);

} // namespace kelvane::test
