#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>

namespace kelvane
{

// The lock file names its own device and inode. One made by a taker under
// the folder's exclusive flock does; one that something else put in the
// lock's place (a new empty file, a copy, an older version's file) does not,
// and may stand where a held file was removed, so it is taken on only under
// the exclusive flock, when nobody holds or waits for a lock of the folder.
class LockFileIdentity
{
public:
    // Whether both describe one file.
    static bool sameFile(const struct stat& a, const struct stat& b);

    // Whether the open file, described by info, holds its own identity.
    static bool isCarriedBy(int handle, const struct stat& info);

    // Puts the file's identity in it in place of what it held; false when
    // it cannot be written whole.
    static bool writeTo(int handle, const struct stat& info);

private:
    static juce::String of(const struct stat& info);
};

} // namespace kelvane
