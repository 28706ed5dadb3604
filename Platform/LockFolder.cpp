/*
 * Opens the lock folder in two steps. An O_PATH handle checks type, owner and mode without reading
 * the folder or following a link. A readable handle is then opened and must have the same device
 * and inode, so a swap between the two opens is refused. A folder whose permission bits are not
 * exactly 0700 gets its mode set through the first handle and is stripped of every entry that is
 * not the user's own regular file. Each failure returns an empty handle with a problem text.
 */
#include "Platform/LockFolder.h"

#include "Platform/LockFileIdentity.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace kelvane
{

namespace
{
juce::String describeErrno(int error)
{
    return juce::String(std::strerror(error));
}

// The names in the folder but "." and "..".
std::vector<std::string> entriesOf(DIR* listing)
{
    std::vector<std::string> names;
    while (const auto* entry = ::readdir(listing))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    return names;
}
} // namespace

LockFolder::Opened LockFolder::open(const juce::String& folderPath)
{
    // An existing entry is not an error here; the checks below refuse one that is not a folder or
    // not the user's.
    if (::mkdir(folderPath.toRawUTF8(), S_IRWXU) != 0 && errno != EEXIST)
        return {{}, "cannot make the folder " + folderPath + ": " + describeErrno(errno)};

    const LockDescriptor place(::open(folderPath.toRawUTF8(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info
    {
    };
    if (!place || ::fstat(place.get(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {{}, folderPath + " is not a folder: " + describeErrno(errno)};
    if (info.st_uid != ::geteuid())
        return {{}, folderPath + " belongs to another user"};

    // Masking with 07777 drops the file-type bits; any extra or missing bit counts, so 0755 and
    // 0500 both need repair.
    const bool repair = (info.st_mode & 07777) != S_IRWXU;
    if (repair)
    {
        // chmod through the descriptor's /proc path changes the very folder checked above, not
        // whatever the name points at now.
        const auto self = "/proc/self/fd/" + juce::String(place.get());
        if (::chmod(self.toRawUTF8(), S_IRWXU) != 0)
            return {{},
                    "cannot make the folder " + folderPath + " the user's alone: " + describeErrno(errno)};
    }

    LockDescriptor handle(::open(folderPath.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened
    {
    };
    if (!handle)
        return {{}, "cannot open the folder " + folderPath + ": " + describeErrno(errno)};
    if (::fstat(handle.get(), &opened) != 0 || !LockFileIdentity::sameFile(opened, info))
        return {{}, "the folder " + folderPath + " was replaced while it was opened"};
    if (repair)
    {
        removeWhatIsNotTheUsers(handle.get());
        juce::Logger::writeToLog("The lock folder " + folderPath +
                                 " had a wrong mode; it is the user's alone again");
    }
    return {std::move(handle), {}};
}

// While others could write to the user's folder they could have put anything
// in it: only the user's own regular files stay. A lock file that is held is
// one of those, so no hold is lost.
void LockFolder::removeWhatIsNotTheUsers(int folder)
{
    // fdopendir takes over the descriptor it is given, so it gets a dup and closedir leaves the
    // caller's handle open; the dup shares the file offset, hence the rewind.
    DIR* listing = ::fdopendir(::dup(folder));
    if (listing == nullptr)
        return;
    ::rewinddir(listing);
    std::vector<std::string> foreign;
    for (const auto& name : entriesOf(listing))
    {
        struct stat info
        {
        };
        // An entry that cannot be examined, a link, a folder or another user's file is removed.
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid())
            continue;
        foreign.push_back(name);
    }
    ::closedir(listing);
    for (const auto& name : foreign)
        removeEntry(folder, name.c_str(), 0);
}

// Removes the entry, a folder with what it holds, without following links.
void LockFolder::removeEntry(int folder, const char* entryName, int depth)
{
    // A folder makes unlinkat fail with EISDIR or EPERM; any other failure, such as an entry
    // already gone, ends the attempt.
    if (::unlinkat(folder, entryName, 0) == 0 || (errno != EISDIR && errno != EPERM))
        return;
    // Recursion stops at eight levels; a deeper folder keeps its contents, so the final
    // AT_REMOVEDIR fails on it.
    if (depth < 8)
    {
        const int inner = ::openat(folder, entryName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner >= 0)
        {
            if (DIR* listing = ::fdopendir(::dup(inner)))
            {
                const auto names = entriesOf(listing);
                ::closedir(listing);
                for (const auto& name : names)
                    removeEntry(inner, name.c_str(), depth + 1);
            }
            ::close(inner);
        }
    }
    ::unlinkat(folder, entryName, AT_REMOVEDIR);
}

} // namespace kelvane
