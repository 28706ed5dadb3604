#pragma once

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <vector>

namespace kelvane::test
{

// Says that a row of a table cannot run here, and why; the other rows run.
// Not in gtest's own words for a skipped test: ctest takes those as the whole
// test skipped, whatever its other rows did.
inline void skipRow(const juce::String& row, const juce::String& why)
{
    std::cout << "[ ROW SKIPPED ] \"" << row << "\": " << why << std::endl;
}

inline bool isRoot()
{
    return ::geteuid() == 0;
}

// A fresh folder below the system's temporary folder, removed afterwards.
class TemporaryFolder
{
public:
    TemporaryFolder()
        // A random name: tests run as parallel processes, and a name that is only
        // checked for existence can be picked by two of them at once.
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("kelvane-test-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }

    ~TemporaryFolder()
    {
        makeWritable(folder);
        folder.deleteRecursively();
    }

    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    juce::File operator/(const juce::String& path) const { return folder.getChildFile(path); }
    const juce::File& get() const noexcept { return folder; }

private:
    // Only the folders the test made, so that their entries can go: never
    // through a link, which may lead out of the folder.
    static void makeWritable(const juce::File& file)
    {
        struct stat info{};
        if (::lstat(file.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISDIR(info.st_mode))
            return;
        ::chmod(file.getFullPathName().toRawUTF8(), (info.st_mode & 07777) | S_IRWXU);
        for (const auto& entry : juce::RangedDirectoryIterator(file, false, "*", juce::File::findDirectories,
                                                                juce::File::FollowSymlinks::no))
            makeWritable(entry.getFile());
    }

    juce::File folder;
};

// A way a watched folder goes away and comes back, as a settings reset, a
// sync tool or a user's link does it. After comeBack the folder may still be
// missing; `former` is where the folder that went now is, if anywhere.
struct FolderDisruption
{
    const char* name;
    std::function<void()> goAway;
    std::function<void()> comeBack;
    juce::File former;
};

// Deleted and made again; deleted with its parent and left missing; moved to
// `away` and made again (`away` stays); replaced by `away`, made elsewhere
// and filled by `fill` first; its parent moved to `away` and the path made
// again; replaced by a link to `away`, filled first.
inline std::vector<FolderDisruption> folderDisruptions(const juce::File& folder, const juce::File& away,
                                                       std::function<void(const juce::File&)> fill)
{
    const auto makeAway = [=]
    {
        ASSERT_TRUE(away.createDirectory());
        fill(away);
    };
    return {
        {"deleted and made again", [=] { ASSERT_TRUE(folder.deleteRecursively()); },
         [=] { ASSERT_TRUE(folder.createDirectory()); }, {}},
        {"deleted with its parent", [=] { ASSERT_TRUE(folder.getParentDirectory().deleteRecursively()); }, [] {}, {}},
        {"moved away and made again", [=] { ASSERT_TRUE(folder.moveFileTo(away)); },
         [=] { ASSERT_TRUE(folder.createDirectory()); }, away},
        {"replaced by a folder made elsewhere",
         [=]
         {
             makeAway();
             ASSERT_TRUE(folder.deleteRecursively());
         },
         [=] { ASSERT_TRUE(away.moveFileTo(folder)); }, {}},
        {"its parent moved away and the path made again",
         [=] { ASSERT_TRUE(folder.getParentDirectory().moveFileTo(away)); },
         [=] { ASSERT_TRUE(folder.createDirectory()); }, away.getChildFile(folder.getFileName())},
        {"replaced by a link to a folder made elsewhere",
         [=]
         {
             makeAway();
             ASSERT_TRUE(folder.deleteRecursively());
         },
         [=] { ASSERT_TRUE(away.createSymbolicLink(folder, false)); }, {}},
    };
}

// Counts change callbacks and remembers which broadcaster sent the last one.
struct CountingChangeListener : juce::ChangeListener
{
    void changeListenerCallback(juce::ChangeBroadcaster* source) override
    {
        ++calls;
        last = source;
        EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
    }

    int calls = 0;
    juce::ChangeBroadcaster* last = nullptr;
};

// Drawn once per test process: what its lock names have in common. A
// process id would not do, as a run killed long ago may have had this one.
inline const juce::String& runToken()
{
    static const juce::String token = juce::Uuid().toString();
    return token;
}

// A lock name that no other test process uses, with this run's token in it
// so that the run can tell its own files.
inline juce::String uniqueLockName()
{
    return "kelvane-test-lock-" + runToken() + "-" +
           juce::String::toHexString(juce::Random::getSystemRandom().nextInt64());
}

} // namespace kelvane::test
