#pragma once

#include "Platform/LockDescriptor.h"

#include <juce_core/juce_core.h>

namespace kelvane
{

// The user's folder of lock files, opened for locking. It is looked at first
// without being read or followed: one that belongs to another user, or is a
// link, is refused; the user's own with a wrong mode (open to others, or
// unreadable after a narrow umask) is made the user's alone again and cleared
// of what others may have put in it meanwhile.
class LockFolder
{
public:
    struct Opened
    {
        LockDescriptor handle;
        // Why there is no handle.
        juce::String problem;
    };

    // Makes the folder when it is missing (mode 0700), then opens it.
    static Opened open(const juce::String& folderPath);

private:
    static void removeWhatIsNotTheUsers(int folder);
    static void removeEntry(int folder, const char* entryName, int depth);
};

} // namespace kelvane
