/*
 * Records each file of a folder under its name, with a stamp taken from stat, and compares two
 * such records into created, updated and deleted notices. everyFileIn skips the stamps and reports
 * every present file as updated. A poller keeps one snapshot per folder and compares it with a
 * fresh one on each look.
 */
#include "Platform/gin/FolderSnapshot.h"

#include <sys/stat.h>

namespace gin
{

FolderSnapshot FolderSnapshot::of(const juce::File& folder)
{
    FolderSnapshot snapshot;
    // Only files directly in the folder are listed, not subfolders. A file that vanishes before
    // stat gets no stamp and is simply absent from this look.
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        if (const auto stamp = stampOf(entry.getFile()))
            snapshot.stamps[entry.getFile().getFileName()] = *stamp;
    return snapshot;
}

void FolderSnapshot::compare(const juce::File& folder, const FolderSnapshot& later,
                             juce::Array<Notice>& notices) const
{
    for (const auto& [name, stamp] : later.stamps)
    {
        const auto old = stamps.find(name);
        if (old == stamps.end())
            notices.add({folder, folder.getChildFile(name), FileSystemWatcher::fileCreated});
        else if (!(old->second == stamp))
            notices.add({folder, folder.getChildFile(name), FileSystemWatcher::fileUpdated});
    }
    // Names found only in the earlier look are deleted, so a rename shows up as one deletion and
    // one creation.
    for (const auto& entry : stamps)
        if (later.stamps.find(entry.first) == later.stamps.end())
            notices.add({folder, folder.getChildFile(entry.first), FileSystemWatcher::fileDeleted});
}

juce::Array<FolderSnapshot::Notice> FolderSnapshot::everyFileIn(const juce::File& folder)
{
    juce::Array<Notice> notices;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        notices.add({folder, entry.getFile(), FileSystemWatcher::fileUpdated});
    return notices;
}

std::optional<FolderSnapshot::Stamp> FolderSnapshot::stampOf(const juce::File& file)
{
    struct stat info
    {
    };
    // stat follows symbolic links, so a link is stamped with its target's details, and a link
    // whose target is missing is left out.
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return std::nullopt;
#if JUCE_MAC || JUCE_IOS
    // Apple's stat names the nanosecond time fields st_mtimespec and st_ctimespec; elsewhere they
    // are st_mtim and st_ctim.
    const auto& modified = info.st_mtimespec;
    const auto& changed = info.st_ctimespec;
#else
    const auto& modified = info.st_mtim;
    const auto& changed = info.st_ctim;
#endif
    return Stamp{static_cast<juce::uint64>(info.st_dev),     static_cast<juce::uint64>(info.st_ino),
                 static_cast<juce::int64>(info.st_size),     static_cast<juce::int64>(modified.tv_sec),
                 static_cast<juce::int64>(modified.tv_nsec), static_cast<juce::int64>(changed.tv_sec),
                 static_cast<juce::int64>(changed.tv_nsec)};
}

} // namespace gin
