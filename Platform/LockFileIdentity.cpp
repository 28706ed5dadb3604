/*
 * Reads and writes a lock file's self-identity, the text of its device and inode numbers ending in
 * a newline, at offset 0 with positional I/O that leaves the file offset unchanged.
 */
#include "Platform/LockFileIdentity.h"

#include "Platform/ProcessFileSizeLimit.h"

#include <unistd.h>

#include <cstring>

namespace kelvane
{

bool LockFileIdentity::sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

juce::String LockFileIdentity::of(const struct stat& info)
{
    return juce::String(static_cast<juce::int64>(info.st_dev)) + " " +
           juce::String(static_cast<juce::int64>(info.st_ino)) + "\n";
}

bool LockFileIdentity::isCarriedBy(int handle, const struct stat& info)
{
    const auto expected = of(info);
    char text[64] = {};
    // One read of at most 64 bytes; the length must match exactly, so longer content, a short read
    // or an error (-1) all count as not carried.
    const auto length = ::pread(handle, text, sizeof(text), 0);
    return length == static_cast<ssize_t>(expected.getNumBytesAsUTF8()) &&
           std::memcmp(text, expected.toRawUTF8(), static_cast<std::size_t>(length)) == 0;
}

bool LockFileIdentity::writeTo(int handle, const struct stat& info)
{
    const auto text = of(info);
    const auto length = static_cast<ssize_t>(text.getNumBytesAsUTF8());
    // Past the process's file-size limit the write would end it.
    if (!ProcessFileSizeLimit::allows(static_cast<std::uint64_t>(length)))
        return false;
    // Truncating first drops longer old content; a partial write returns a count other than length
    // and fails.
    return ::ftruncate(handle, 0) == 0 &&
           ::pwrite(handle, text.toRawUTF8(), static_cast<std::size_t>(length), 0) == length;
}

} // namespace kelvane
