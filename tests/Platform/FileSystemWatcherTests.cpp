#include "Engine/Models/ModelTestSupport.h"
#include "Platform/gin/FileSystemWatcher.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>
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

TEST_P(FileSystemWatcherTest, MissingFolderIsIgnored)
{
    kelvane::test::TemporaryFolder folder;
    FileSystemWatcher watcher{GetParam()};
    watcher.addFolder(folder / "not-there");
    EXPECT_TRUE(watcher.getWatchedFolders().isEmpty());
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

INSTANTIATE_TEST_SUITE_P(Backends, FileSystemWatcherTest,
                         ::testing::Values(FileSystemWatcher::Backend::native, FileSystemWatcher::Backend::polling),
                         [](const auto& param)
                         { return param.param == FileSystemWatcher::Backend::native ? "native" : "polling"; });

} // namespace
