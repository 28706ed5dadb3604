#pragma once

#include "Platform/gin/FileSystemWatcher.h"

#include <map>
#include <optional>

namespace gin
{

// What a folder holds, file by file, as a poller sees it: enough to tell
// which files were made, changed or removed between two looks when nobody
// reported the change.
class FolderSnapshot
{
public:
    using Notice = FileSystemWatcher::Notice;

    // A folder that does not exist is an empty one, so its files appear as
    // created once it is made.
    static FolderSnapshot of(const juce::File& folder);

    // What changed in the folder from this look to a later one.
    void compare(const juce::File& folder, const FolderSnapshot& later, juce::Array<Notice>& notices) const;

    // What a folder owes its listeners after a time in which changes may have
    // gone unseen: every file in it, as updated.
    static juce::Array<Notice> everyFileIn(const juce::File& folder);

private:
    // Which file it is, its size, and its times to the nanosecond. A save
    // that renames a new file over the old one within the same second as the
    // last often keeps the size, and the inode numbers alternate between two
    // values; the times still differ.
    struct Stamp
    {
        juce::uint64 device = 0;
        juce::uint64 inode = 0;
        juce::int64 size = 0;
        juce::int64 modifiedSeconds = 0;
        juce::int64 modifiedNanoseconds = 0;
        juce::int64 changedSeconds = 0;
        juce::int64 changedNanoseconds = 0;

        bool operator==(const Stamp&) const = default;
    };

    static std::optional<Stamp> stampOf(const juce::File& file);

    std::map<juce::String, Stamp> stamps;
};

} // namespace gin
