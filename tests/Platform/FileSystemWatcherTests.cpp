#include "Engine/Models/ModelTestSupport.h"
#include "Platform/gin/FileSystemWatcher.h"
#include "support/MessageLoop.h"
#include "support/WatcherFaults.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace
{

using gin::FileSystemWatcher;
using namespace std::chrono_literals;

struct Recorder : FileSystemWatcher::Listener
{
    void folderChanged(const juce::File folder) override { folders.push_back(folder); }

    void fileChanged(const juce::File file, FileSystemWatcher::FileSystemEvent event) override
    {
        EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
        notices.push_back({file, event});
    }

    bool saw(const juce::File& file, FileSystemWatcher::FileSystemEvent event) const
    {
        for (const auto& [f, e] : notices)
            if (f == file && e == event)
                return true;
        return false;
    }

    bool sawFile(const juce::File& file) const
    {
        for (const auto& notice : notices)
            if (notice.first == file)
                return true;
        return false;
    }

    std::vector<juce::File> folders;
    std::vector<std::pair<juce::File, FileSystemWatcher::FileSystemEvent>> notices;
};

class FileSystemWatcherTest : public ::testing::TestWithParam<FileSystemWatcher::Backend>
{
};

TEST_P(FileSystemWatcherTest, ReportsCreationChangeReplacementAndRemovalOnTheMessageThread)
{
    kelvane::test::TemporaryFolder folder;
    FileSystemWatcher watcher{GetParam()};
    Recorder recorder;
    watcher.addFolder(folder.get());
    watcher.addListener(&recorder);
    EXPECT_EQ(watcher.getWatchedFolders(), juce::Array<juce::File>{folder.get()});

    const auto file = folder / "a.settings";
    ASSERT_TRUE(file.create());
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return recorder.saw(file, FileSystemWatcher::fileCreated); }));
    EXPECT_FALSE(recorder.folders.empty());
    EXPECT_EQ(recorder.folders.front(), folder.get());

    recorder.notices.clear();
    ASSERT_TRUE(file.appendText("more"));
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return recorder.saw(file, FileSystemWatcher::fileUpdated); }));

    // Replacing by renaming a new file over it, as a careful writer does.
    recorder.notices.clear();
    const auto temporary = folder / "a_temp.settings";
    ASSERT_TRUE(temporary.replaceWithText("two, longer"));
    ASSERT_TRUE(temporary.moveFileTo(file));
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return recorder.sawFile(file); }));

    recorder.notices.clear();
    ASSERT_TRUE(file.deleteFile());
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return recorder.saw(file, FileSystemWatcher::fileDeleted); }));
    watcher.removeListener(&recorder);
}

TEST_P(FileSystemWatcherTest, RemovedFoldersAndListenersHearNothing)
{
    kelvane::test::TemporaryFolder folder;
    FileSystemWatcher watcher{GetParam()};
    Recorder removedListener, kept;
    watcher.addFolder(folder.get());
    watcher.addListener(&removedListener);
    watcher.addListener(&kept);
    watcher.removeListener(&removedListener);

    ASSERT_TRUE((folder / "x").replaceWithText("x"));
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return kept.sawFile(folder / "x"); }));
    EXPECT_TRUE(removedListener.notices.empty());

    watcher.removeAllFolders();
    EXPECT_TRUE(watcher.getWatchedFolders().isEmpty());
    kept.notices.clear();
    ASSERT_TRUE((folder / "y").replaceWithText("y"));
    // A folder watched afterwards reports a later change; by then a notice of
    // the first would have come.
    kelvane::test::TemporaryFolder other;
    watcher.addFolder(other.get());
    ASSERT_TRUE((other / "z").replaceWithText("z"));
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return kept.sawFile(other / "z"); }));
    EXPECT_FALSE(kept.sawFile(folder / "y"));
    watcher.removeListener(&kept);
}

TEST_P(FileSystemWatcherTest, AMissingFolderIsWatchedFromWhenItIsMade)
{
    kelvane::test::TemporaryFolder folder;
    FileSystemWatcher watcher{GetParam()};
    Recorder recorder;
    watcher.addListener(&recorder);
    const auto missing = folder / "a/b/c";
    watcher.addFolder(missing);
    EXPECT_EQ(watcher.getWatchedFolders(), juce::Array<juce::File>{missing});

    // Made one level at a time; the last one arrives with a file in it, as a
    // restored folder does, so no watch can see that file being made.
    ASSERT_TRUE((folder / "a").createDirectory());
    ASSERT_TRUE((folder / "a/other").createDirectory());
    ASSERT_TRUE((folder / "a/b").createDirectory());
    const auto staged = folder / "staged";
    ASSERT_TRUE(staged.createDirectory());
    ASSERT_TRUE(staged.getChildFile("first").replaceWithText("1"));
    ASSERT_TRUE(staged.moveFileTo(missing));
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return recorder.sawFile(missing.getChildFile("first")); }));

    ASSERT_TRUE(missing.getChildFile("second").replaceWithText("2"));
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return recorder.sawFile(missing.getChildFile("second")); }));
    for (const auto& [file, event] : recorder.notices)
        EXPECT_EQ(file.getParentDirectory(), missing) << file.getFullPathName();
    watcher.removeListener(&recorder);
}

TEST_P(FileSystemWatcherTest, AFolderDeletedOrMadeAgainIsWatchedAgain)
{
    kelvane::test::TemporaryFolder root;
    const auto watched = root / "settings";
    const auto away = root / "away";
    const auto restored = [](const juce::File& staged)
    { ASSERT_TRUE(staged.getChildFile("restored").replaceWithText("r")); };

    for (const auto& [name, disrupt] : kelvane::test::folderDisruptions(watched, away, restored))
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(watched.createDirectory());
        FileSystemWatcher watcher{GetParam()};
        Recorder recorder;
        watcher.addListener(&recorder);
        watcher.addFolder(watched);
        ASSERT_TRUE(watched.getChildFile("before").replaceWithText("b"));
        ASSERT_TRUE(kelvane::test::pumpUntil([&] { return recorder.sawFile(watched.getChildFile("before")); }));

        disrupt();
        if (HasFatalFailure())
            return;
        // A folder left missing comes back too. What it holds when it comes
        // back is reported: it may be new.
        ASSERT_TRUE(watched.createDirectory());
        if (watched.getChildFile("restored").existsAsFile())
        {
            EXPECT_TRUE(kelvane::test::pumpUntil([&] { return recorder.sawFile(watched.getChildFile("restored")); }));
        }

        // A folder moved away is no longer what is watched.
        if (away.isDirectory())
        {
            ASSERT_TRUE(away.getChildFile("elsewhere").replaceWithText("e"));
        }
        ASSERT_TRUE(watched.getChildFile("after").replaceWithText("a"));
        EXPECT_TRUE(kelvane::test::pumpUntil([&] { return recorder.sawFile(watched.getChildFile("after")); }));
        EXPECT_FALSE(recorder.sawFile(watched.getChildFile("elsewhere")));
        EXPECT_EQ(watcher.getWatchedFolders(), juce::Array<juce::File>{watched});

        watcher.removeListener(&recorder);
        away.deleteRecursively();
        watched.deleteRecursively();
    }
}

TEST_P(FileSystemWatcherTest, DestructionDropsQueuedNoticesAndStopsPromptly)
{
    kelvane::test::TemporaryFolder folder;
    Recorder recorder;
    {
        FileSystemWatcher watcher{GetParam()};
        watcher.addFolder(folder.get());
        watcher.addListener(&recorder);
        for (int i = 0; i < 20; ++i)
            (folder / juce::String(i)).replaceWithText("x");
        // Let the watching thread queue notices without delivering them.
        std::this_thread::sleep_for(300ms);
    }
    kelvane::test::pumpPending();
    EXPECT_TRUE(recorder.notices.empty());
}

#if JUCE_LINUX

using kelvane::test::WatcherFault;

class FileSystemWatcherFallbackTest : public ::testing::TestWithParam<WatcherFault>
{
};

TEST_P(FileSystemWatcherFallbackTest, AWatcherThatCannotWatchSaysSoOnceAndPollsInstead)
{
    kelvane::test::TemporaryFolder folder;
    kelvane::test::LogCapture log;
    Recorder recorder;
    {
        const kelvane::test::StagedWatcherFault fault{GetParam()};
        FileSystemWatcher watcher;
        watcher.addListener(&recorder);
        watcher.addFolder(folder.get());
        EXPECT_EQ(watcher.getWatchedFolders(), juce::Array<juce::File>{folder.get()});

        // A new file, then a change of it: each is seen by a later look.
        for (const auto* text : {"new", "changed"})
        {
            recorder.notices.clear();
            ASSERT_TRUE((folder / "a.settings").replaceWithText(text));
            ASSERT_TRUE(kelvane::test::pumpUntil([&] { return recorder.sawFile(folder / "a.settings"); })) << text;
        }
        watcher.removeListener(&recorder);
    }

    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1) << lines.joinIntoString("\n");
    EXPECT_TRUE(lines[0].startsWith("Folder watcher: " + juce::String(describe(GetParam())) + " failed ("))
        << lines[0];
    EXPECT_TRUE(lines[0].endsWith("); checking the folders every second instead")) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Faults, FileSystemWatcherFallbackTest,
                         ::testing::Values(WatcherFault::inotifyInit, WatcherFault::eventFd, WatcherFault::poll),
                         [](const auto& param) { return std::string(describe(param.param)); });

#endif

INSTANTIATE_TEST_SUITE_P(Backends, FileSystemWatcherTest,
                         ::testing::Values(FileSystemWatcher::Backend::native, FileSystemWatcher::Backend::polling),
                         [](const auto& param)
                         { return param.param == FileSystemWatcher::Backend::native ? "native" : "polling"; });

} // namespace
