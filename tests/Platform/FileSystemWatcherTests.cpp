#include "Engine/Models/ModelTestSupport.h"
#include "Platform/gin/FileSystemWatcher.h"
#include "support/MessageLoop.h"
#include "support/WatcherFaults.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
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

// A watcher that reads as things happen, and one held still meanwhile, so
// that all of it is read as one batch.
enum class Reading
{
    asItHappens,
    inOneBatch
};

const char* describe(Reading reading)
{
    return reading == Reading::asItHappens ? "read as it happens" : "read in one batch";
}

#if JUCE_LINUX
// Holds the watching service made while it lives still from hold() to
// release(), so that what happens meanwhile is read as one batch.
struct Holding
{
    Holding() { stall.release(); }

    void hold() { stall.hold(); }
    void release() { stall.release(); }

    kelvane::test::StalledWatching stall{false};
};
#else
struct Holding
{
    void hold() {}
    void release() {}
};
#endif

// A watcher of one folder and what it heard, its service held still on
// request.
struct WatchingOneFolder
{
    WatchingOneFolder(FileSystemWatcher::Backend backend, const juce::File& watchedFolder)
        : watcher(backend), folder(watchedFolder)
    {
        watcher.addListener(&recorder);
        watcher.addFolder(folder);
    }

    ~WatchingOneFolder() { watcher.removeListener(&recorder); }

    bool heard(const char* name)
    {
        return kelvane::test::pumpUntil([&] { return recorder.sawFile(folder.getChildFile(name)); });
    }

    // A file written now is heard of.
    bool hearsANewFile(const char* name)
    {
        return folder.getChildFile(name).replaceWithText(name) && heard(name);
    }

    Holding holding;
    FileSystemWatcher watcher;
    Recorder recorder;
    juce::File folder;
};

TEST_P(FileSystemWatcherTest, AFolderDeletedOrMadeAgainIsWatchedAgain)
{
    kelvane::test::TemporaryFolder root;
    const auto watched = root / "parent/settings";
    const auto away = root / "away";
    const auto restored = [](const juce::File& staged)
    { ASSERT_TRUE(staged.getChildFile("restored").replaceWithText("r")); };

    for (const auto reading : {Reading::asItHappens, Reading::inOneBatch})
        for (const auto& disruption : kelvane::test::folderDisruptions(watched, away, restored))
        {
            SCOPED_TRACE(disruption.name + std::string(", ") + describe(reading));
            ASSERT_TRUE(watched.createDirectory());
            WatchingOneFolder watching{GetParam(), watched};
            ASSERT_TRUE(watching.hearsANewFile("before"));

            if (reading == Reading::inOneBatch)
                watching.holding.hold();
            disruption.goAway();
            disruption.comeBack();
            if (HasFatalFailure())
                return;
            // A folder left missing comes back too.
            ASSERT_TRUE(watched.createDirectory());
            // The folder that went is no longer what is watched.
            if (disruption.former.isDirectory())
            {
                ASSERT_TRUE(disruption.former.getChildFile("elsewhere").replaceWithText("e"));
            }
            ASSERT_TRUE(watched.getChildFile("after").replaceWithText("a"));
            watching.holding.release();

            // What it holds when it comes back is reported: it may be new.
            if (watched.getChildFile("restored").existsAsFile())
            {
                EXPECT_TRUE(watching.heard("restored"));
            }
            EXPECT_TRUE(watching.heard("after"));
            EXPECT_FALSE(watching.recorder.sawFile(watched.getChildFile("elsewhere")));
            EXPECT_EQ(watching.watcher.getWatchedFolders(), juce::Array<juce::File>{watched});

            away.deleteRecursively();
            watched.deleteRecursively();
        }
}

// The settings folder, a folder above it, or the target of a link it is
// reached through, goes and comes straight back, and is written then. What
// was put in it meanwhile is reported as well.
TEST_P(FileSystemWatcherTest, AFolderThatGoesAndComesStraightBackIsFollowed)
{
    struct Row
    {
        const char* name;
        bool linked;
        // What goes: the watched path, its parent, or the link's target.
        std::function<juce::File(const juce::File& watched, const juce::File& target)> goes;
        bool deleted;
    };
    const std::vector<Row> rows{
        {"the folder moved away and back", false, [](const auto& watched, const auto&) { return watched; },
         false},
        {"its parent moved away and back", false,
         [](const auto& watched, const auto&) { return watched.getParentDirectory(); }, false},
        {"a link's target moved away and back", true, [](const auto&, const auto& target) { return target; },
         false},
        {"a link's target deleted and made again", true,
         [](const auto&, const auto& target) { return target; }, true},
    };

    for (const auto reading : {Reading::asItHappens, Reading::inOneBatch})
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.name + std::string(", ") + describe(reading));
            kelvane::test::TemporaryFolder root;
            const auto watched = root / "parent/settings";
            const auto target = root / "target";
            const auto away = root / "away";
            ASSERT_TRUE(watched.getParentDirectory().createDirectory());
            if (row.linked)
            {
                ASSERT_TRUE(target.createDirectory());
                ASSERT_TRUE(target.createSymbolicLink(watched, false));
            }
            else
            {
                ASSERT_TRUE(watched.createDirectory());
            }
            const auto goes = row.goes(watched, target);

            WatchingOneFolder watching{GetParam(), watched};
            ASSERT_TRUE(watching.hearsANewFile("before"));

            // A deletion is read whole, so that the folder is certainly
            // found gone before it comes back.
            if (reading == Reading::inOneBatch || row.deleted)
                watching.holding.hold();
            if (row.deleted)
            {
                ASSERT_TRUE(goes.deleteRecursively());
                // Read as it happens: the going is read before it comes back.
                if (reading == Reading::asItHappens)
                {
                    watching.holding.release();
                    ASSERT_TRUE(kelvane::test::pumpUntil(
                        [&] {
                            return watching.recorder.saw(watched.getChildFile("before"),
                                                         FileSystemWatcher::fileDeleted);
                        }));
                }
                ASSERT_TRUE(goes.createDirectory());
                ASSERT_TRUE(goes.getChildFile("meanwhile").replaceWithText("m"));
            }
            else
            {
                ASSERT_TRUE(goes.moveFileTo(away));
                const auto awayFolder =
                    goes == watched.getParentDirectory() ? away.getChildFile(watched.getFileName()) : away;
                ASSERT_TRUE(awayFolder.getChildFile("meanwhile").replaceWithText("m"));
                ASSERT_TRUE(away.moveFileTo(goes));
            }
            ASSERT_TRUE(watched.getChildFile("after").replaceWithText("a"));
            watching.holding.release();

            EXPECT_TRUE(watching.heard("after"));
            EXPECT_TRUE(watching.heard("meanwhile"));
            // Still followed afterwards.
            EXPECT_TRUE(watching.hearsANewFile("later"));
        }
}

// A settings folder that is a link, pointed at another folder: the watch
// follows the link to where it leads now.
TEST_P(FileSystemWatcherTest, ALinkedFolderPointedElsewhereIsFollowedThere)
{
    kelvane::test::TemporaryFolder root;
    const auto first = root / "first";
    const auto second = root / "second";
    const auto linked = root / "parent/settings";
    ASSERT_TRUE(first.createDirectory());
    ASSERT_TRUE(second.createDirectory());
    ASSERT_TRUE(second.getChildFile("waiting").replaceWithText("w"));
    ASSERT_TRUE(linked.getParentDirectory().createDirectory());
    ASSERT_TRUE(first.createSymbolicLink(linked, false));

    FileSystemWatcher watcher{GetParam()};
    Recorder recorder;
    watcher.addListener(&recorder);
    watcher.addFolder(linked);
    ASSERT_TRUE(first.getChildFile("one").replaceWithText("1"));
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return recorder.sawFile(linked.getChildFile("one")); }));

    // Pointed elsewhere as a careful tool does it: a new link renamed over the old.
    const auto staged = root / "parent/staged";
    ASSERT_TRUE(second.createSymbolicLink(staged, false));
    ASSERT_EQ(::rename(staged.getFullPathName().toRawUTF8(), linked.getFullPathName().toRawUTF8()), 0);
    EXPECT_TRUE(kelvane::test::pumpUntil([&] { return recorder.sawFile(linked.getChildFile("waiting")); }))
        << "what the folder now reached holds is reported";

    ASSERT_TRUE(first.getChildFile("stale").replaceWithText("s"));
    ASSERT_TRUE(second.getChildFile("two").replaceWithText("2"));
    EXPECT_TRUE(kelvane::test::pumpUntil([&] { return recorder.sawFile(linked.getChildFile("two")); }));
    EXPECT_FALSE(recorder.sawFile(linked.getChildFile("stale")));
    watcher.removeListener(&recorder);
}

// Two saves of the same size within one second, the file's identity kept:
// only the times to the nanosecond tell them apart, the modification time's
// or, when a tool puts that back, the change time's.
TEST_P(FileSystemWatcherTest, ASameSizeRewriteWithinTheSameSecondIsReported)
{
    struct Row
    {
        const char* name;
        long secondModifiedNanoseconds;
    };
    for (const auto& row :
         {Row{"the modification time moved", 500000000}, Row{"the modification time put back", 100000000}})
    {
        SCOPED_TRACE(row.name);
        kelvane::test::TemporaryFolder folder;
        const auto file = folder / "a.settings";
        const auto changed = [&]
        {
            struct stat info
            {
            };
            EXPECT_EQ(::stat(file.getFullPathName().toRawUTF8(), &info), 0);
            return info.st_ctim;
        };
        const auto writeAt = [&](const char* text, time_t second, long nanoseconds)
        {
            const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::pwrite(fd, text, 4, 0), 4);
            const timespec times[2] = {{second, nanoseconds}, {second, nanoseconds}};
            ASSERT_EQ(::futimens(fd, times), 0);
            ::close(fd);
        };

        // Both saves within one second of the clock the change time follows,
        // far enough apart for its ticks to tell them apart. A loaded machine
        // may miss that; then try again.
        bool sameSecond = false;
        for (int attempt = 0; attempt < 5 && !sameSecond; ++attempt)
        {
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME, &now);
            // The kernel's clock for file times lags a tick behind.
            std::this_thread::sleep_for(std::chrono::nanoseconds(1000000000L - now.tv_nsec) + 20ms);

            // The first save is what the watcher finds when it starts looking.
            writeAt("AAAA", now.tv_sec, 100000000);
            FileSystemWatcher watcher{GetParam()};
            Recorder recorder;
            watcher.addListener(&recorder);
            watcher.addFolder(folder.get());
            const auto first = changed();

            std::this_thread::sleep_for(50ms);
            writeAt("BBBB", now.tv_sec, row.secondModifiedNanoseconds);
            const auto second = changed();
            sameSecond = first.tv_sec == second.tv_sec && first.tv_nsec != second.tv_nsec;
            if (sameSecond)
            {
                EXPECT_TRUE(kelvane::test::pumpUntil(
                    [&] { return recorder.saw(file, FileSystemWatcher::fileUpdated); }));
            }
            watcher.removeListener(&recorder);
            ASSERT_TRUE(file.deleteFile());
        }
        EXPECT_TRUE(sameSecond) << "no two saves fell within one second";
    }
}

// A listener whose first call lets the watcher, or the listener itself, go
// and then goes on a while; every call after that is counted.
struct GoingListener : FileSystemWatcher::Listener
{
    void folderChanged(const juce::File) override { called(); }
    void fileChanged(const juce::File, FileSystemWatcher::FileSystemEvent) override { called(); }

    void called()
    {
        if (gone)
            ++callsAfterGoing;
        calling = true;
        if (calls++ == 0 && onFirstCall)
            onFirstCall();
        calling = false;
    }

    std::function<void()> onFirstCall;
    int calls = 0;
    std::atomic<bool> calling{false};
    std::atomic<bool> gone{false};
    std::atomic<int> callsAfterGoing{0};
};

// Whether the thread waits in the kernel for a lock, and has for a while: a
// thread that waits for a delivery under way on this one.
bool waitsForALock(pid_t thread)
{
    const auto syscall = juce::File("/proc/self/task/" + juce::String(thread) + "/syscall");
    for (int seen = 0; seen < 20; ++seen)
    {
        if (syscall.loadFileAsString().getIntValue() != SYS_futex)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// A watcher or listener may go from any thread, also from within a call, in
// the middle of a batch of several notices, with another listener behind it:
// once gone it hears nothing, and it goes only after a call under way on
// another thread has returned. A watcher that goes on another thread stops the
// delivery under way after the call it waits for; a listener that removes
// another keeps it from being called even in that same round of calls.
TEST_P(FileSystemWatcherTest, AWatcherOrListenerGoingDuringADeliveryIsWaitedForAndHearsNoMore)
{
    enum class Going
    {
        watcherDestroyedElsewhere,
        watcherDestroyedInTheCall,
        listenerRemovedElsewhere,
        listenerRemovedInTheCall,
        nextListenerRemovedInTheCall
    };
    for (const auto going : {Going::watcherDestroyedElsewhere, Going::watcherDestroyedInTheCall,
                             Going::listenerRemovedElsewhere, Going::listenerRemovedInTheCall,
                             Going::nextListenerRemovedInTheCall})
    {
        SCOPED_TRACE(static_cast<int>(going));
        kelvane::test::TemporaryFolder folder;
        // Called in the order added: the first goes or acts, the next one stays
        // unless it is the one removed or the watcher goes.
        GoingListener listener, next;
        auto watcher = std::make_unique<FileSystemWatcher>(GetParam());
        std::thread other;
        std::atomic<bool> returnedDuringTheCall{false};
        std::atomic<pid_t> otherThread{0};
        const auto go = [&]
        {
            if (going == Going::listenerRemovedElsewhere || going == Going::listenerRemovedInTheCall)
                watcher->removeListener(&listener);
            else if (going == Going::nextListenerRemovedInTheCall)
                watcher->removeListener(&next);
            else
                watcher.reset();
        };
        const bool watcherGoes = going == Going::watcherDestroyedElsewhere || going == Going::watcherDestroyedInTheCall;
        const auto gone = [&]
        {
            if (going != Going::nextListenerRemovedInTheCall)
                listener.gone = true;
            if (watcherGoes || going == Going::nextListenerRemovedInTheCall)
                next.gone = true;
        };
        listener.onFirstCall = [&]
        {
            if (going != Going::watcherDestroyedElsewhere && going != Going::listenerRemovedElsewhere)
            {
                go();
                gone();
                return;
            }
            other = std::thread(
                [&]
                {
                    otherThread = ::gettid();
                    go();
                    returnedDuringTheCall = listener.calling.load();
                    gone();
                });
            // A watcher going elsewhere is going once its destruction waits
            // for this call: nothing more is delivered from then on.
            if (going == Going::watcherDestroyedElsewhere)
            {
                const auto giveUp = std::chrono::steady_clock::now() + 20s;
                while ((otherThread == 0 || !waitsForALock(otherThread)) &&
                       std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::sleep_for(1ms);
                gone();
            }
            else
                std::this_thread::sleep_for(200ms);
        };
        watcher->addListener(&listener);
        watcher->addListener(&next);
        watcher->addFolder(folder.get());
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE((folder / juce::String(i)).replaceWithText("x"));

        ASSERT_TRUE(kelvane::test::pumpUntil([&] { return listener.gone.load() || next.gone.load(); }));
        if (other.joinable())
            other.join();
        // Later notices of the same folder, for a listener that stays.
        for (int i = 5; i < 10; ++i)
            ASSERT_TRUE((folder / juce::String(i)).replaceWithText("x"));
        kelvane::test::pumpFor(300ms);
        EXPECT_FALSE(returnedDuringTheCall);
        EXPECT_EQ(listener.callsAfterGoing, 0);
        EXPECT_EQ(next.callsAfterGoing, 0);
        if (going == Going::nextListenerRemovedInTheCall)
        {
            EXPECT_TRUE(kelvane::test::pumpUntil([&] { return listener.calls > 1; })) << "the first one stays";
        }
        if (watcher != nullptr)
        {
            watcher->removeListener(&listener);
            watcher->removeListener(&next);
        }
        watcher.reset();
    }
}

// How many times the folder is opened, as a look at it does, over a span.
int looksAt(const juce::File& folder, std::chrono::milliseconds span)
{
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Each open followed by its close: the kernel folds only like events in a
    // row into one.
    if (fd < 0 || ::inotify_add_watch(fd, folder.getFullPathName().toRawUTF8(), IN_OPEN | IN_CLOSE_NOWRITE) < 0)
    {
        ADD_FAILURE() << "no inotify to count with";
        if (fd >= 0)
            ::close(fd);
        return 0;
    }
    int looks = 0;
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end)
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t length = 0;
        while ((length = ::read(fd, buffer, sizeof(buffer))) > 0)
            for (ssize_t at = 0; at < length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                looks += (event->mask & IN_OPEN) != 0 ? 1 : 0;
                looks += (event->mask & IN_Q_OVERFLOW) != 0 ? 100000 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        std::this_thread::sleep_for(20ms);
    }
    ::close(fd);
    return looks;
}

// A watcher that polls, as asked or after the kernel's watching failed, looks
// at its folder once per interval, not over and over: a handful of looks in
// two seconds, not thousands (the bound leaves room for a slow machine).
TEST_P(FileSystemWatcherTest, ThePollerLooksOnlyWhenALookIsDue)
{
    kelvane::test::TemporaryFolder folder;
    FileSystemWatcher watcher{GetParam()};
    watcher.addFolder(folder.get());
    EXPECT_LT(looksAt(folder.get(), 2s), 50);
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
    const auto inotifyBefore = kelvane::test::countOpenInotifyInstances();
    const auto wakeBefore = kelvane::test::countOpenWakeDescriptors();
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
            ASSERT_TRUE(kelvane::test::pumpUntil([&] { return recorder.sawFile(folder / "a.settings"); }))
                << text;
        }
        // What the kernel's watching held is given back while the poller runs.
        EXPECT_TRUE(kelvane::test::pumpUntil(
            [&]
            {
                return kelvane::test::countOpenInotifyInstances() == inotifyBefore &&
                       kelvane::test::countOpenWakeDescriptors() == wakeBefore;
            }));
        watcher.removeListener(&recorder);
    }
    EXPECT_EQ(kelvane::test::countOpenWakeDescriptors(), wakeBefore);

    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1) << lines.joinIntoString("\n");
    EXPECT_TRUE(lines[0].startsWith("Folder watcher: " + juce::String(loggedCall(GetParam())) + " failed ("))
        << lines[0];
    EXPECT_TRUE(lines[0].endsWith("); checking the folders every second instead")) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Faults, FileSystemWatcherFallbackTest,
                         ::testing::ValuesIn(kelvane::test::allWatcherFaults()),
                         [](const auto& param) { return std::string(describe(param.param)); });

// Many watchers in one process, made and destroyed from several threads in
// any order, as a host does with many plug-in instances.
TEST(FileSystemWatcherNativeTest, EveryWatcherOfTheProcessSharesOneInotifyInstanceAndOneThread)
{
    kelvane::test::TemporaryFolder root;
    constexpr int watcherCount = 160;
    constexpr int folderCount = 5;
    constexpr int threadCount = 4;
    const auto folderOf = [&](int i) { return root / ("folder" + juce::String(i % folderCount)); };
    for (int f = 0; f < folderCount; ++f)
        ASSERT_TRUE(folderOf(f).createDirectory());

    kelvane::test::startHelperThreadsOfTheRuntime();
    const auto inotifyBefore = kelvane::test::countOpenInotifyInstances();
    const auto wakeBefore = kelvane::test::countOpenWakeDescriptors();
    const auto threadsBefore = kelvane::test::countThreads();

    std::vector<std::unique_ptr<FileSystemWatcher>> watchers(watcherCount);
    std::vector<Recorder> recorders(watcherCount);
    const auto onThreads = [&](const std::vector<int>& order, const std::function<void(int)>& work)
    { kelvane::test::onThreads(threadCount, order, work); };

    std::vector<int> order(watcherCount);
    for (int i = 0; i < watcherCount; ++i)
        order[static_cast<size_t>(i)] = i;
    onThreads(order,
              [&](int i)
              {
                  auto watcher = std::make_unique<FileSystemWatcher>();
                  watcher->addFolder(folderOf(i));
                  watchers[static_cast<size_t>(i)] = std::move(watcher);
              });
    for (int i = 0; i < watcherCount; ++i)
        watchers[static_cast<size_t>(i)]->addListener(&recorders[static_cast<size_t>(i)]);

    EXPECT_EQ(kelvane::test::countOpenInotifyInstances(), inotifyBefore + 1);
    EXPECT_EQ(kelvane::test::countOpenWakeDescriptors(), wakeBefore + 1);
    EXPECT_LE(kelvane::test::countThreads(), threadsBefore + 1);

    // Each still hears of its own folder, and only of it.
    for (int f = 0; f < folderCount; ++f)
        ASSERT_TRUE(folderOf(f).getChildFile("x").replaceWithText(juce::String(f)));
    EXPECT_TRUE(kelvane::test::pumpUntil(
        [&]
        {
            for (int i = 0; i < watcherCount; ++i)
                if (!recorders[static_cast<size_t>(i)].sawFile(folderOf(i).getChildFile("x")))
                    return false;
            return true;
        }));
    for (int i = 0; i < watcherCount; ++i)
        for (const auto& notice : recorders[static_cast<size_t>(i)].notices)
            EXPECT_EQ(notice.first.getParentDirectory(), folderOf(i));

    // Gone from other threads, in another order; nothing is left behind.
    for (int i = 0; i < watcherCount; ++i)
        watchers[static_cast<size_t>(i)]->removeListener(&recorders[static_cast<size_t>(i)]);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    onThreads(order, [&](int i) { watchers[static_cast<size_t>(i)].reset(); });
    EXPECT_EQ(kelvane::test::countOpenInotifyInstances(), inotifyBefore);
    EXPECT_EQ(kelvane::test::countOpenWakeDescriptors(), wakeBefore);
    // A finished thread leaves the process's list a moment after it is joined.
    EXPECT_TRUE(kelvane::test::pumpUntil([&] { return kelvane::test::countThreads() <= threadsBefore; }));
}

TEST(FileSystemWatcherNativeTest, TheFallbackPollerLooksOnlyWhenALookIsDue)
{
    kelvane::test::TemporaryFolder folder;
    const kelvane::test::StagedWatcherFault fault{WatcherFault::inotifyInit};
    FileSystemWatcher watcher;
    watcher.addFolder(folder.get());
    EXPECT_LT(looksAt(folder.get(), 2s), 50);
}

// Changes made while the watching thread cannot read are reported once it
// reads again: after the kernel's queue overflowed, and after the watching
// failed and a poller took over.
TEST(FileSystemWatcherNativeTest, ChangesTheKernelDroppedAreReportedAfterAnOverflow)
{
    const auto limit = juce::File("/proc/sys/fs/inotify/max_queued_events").loadFileAsString().getIntValue();
    if (limit <= 0 || limit > (1 << 20))
        GTEST_SKIP() << "the queue's limit is " << limit;

    kelvane::test::TemporaryFolder folder;
    Recorder recorder;
    kelvane::test::StalledWatching stall{false};
    FileSystemWatcher watcher;
    watcher.addListener(&recorder);
    watcher.addFolder(folder.get());

    // Alternate two files, so the kernel cannot merge the events, until the
    // queue is full; the new file's event is dropped.
    const int fds[2] = {::open((folder / "a").getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT, 0644),
                        ::open((folder / "b").getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT, 0644)};
    ASSERT_GE(fds[0], 0);
    ASSERT_GE(fds[1], 0);
    for (int i = 0; i < limit + 16; ++i)
        ASSERT_EQ(::write(fds[i % 2], "x", 1), 1);
    ::close(fds[0]);
    ::close(fds[1]);
    ASSERT_TRUE((folder / "late").replaceWithText("l"));

    stall.release();
    EXPECT_TRUE(kelvane::test::pumpUntil([&] { return recorder.sawFile(folder / "late"); }));
    watcher.removeListener(&recorder);
}

// The next folder on the way to a missing one is made just after the watches
// were worked out and just before its parent's watch is set, so that watch
// never hears of it: only a second look finds it.
TEST(FileSystemWatcherNativeTest, AFolderMadeJustBeforeItsParentIsWatchedIsFollowed)
{
    kelvane::test::TemporaryFolder root;
    const auto watched = root / "a/settings";
    kelvane::test::FolderMadeBeforeItsWatch race{
        root / "a", [&]
        {
            EXPECT_TRUE(watched.createDirectory());
            EXPECT_TRUE(watched.getChildFile("waiting").replaceWithText("w"));
        }};
    FileSystemWatcher watcher;
    Recorder recorder;
    watcher.addListener(&recorder);
    watcher.addFolder(watched);

    ASSERT_TRUE((root / "a").createDirectory());
    EXPECT_TRUE(kelvane::test::pumpUntil([&] { return recorder.sawFile(watched.getChildFile("waiting")); }));
    EXPECT_TRUE(race.made());
    ASSERT_TRUE(watched.getChildFile("after").replaceWithText("a"));
    EXPECT_TRUE(kelvane::test::pumpUntil([&] { return recorder.sawFile(watched.getChildFile("after")); }));
    watcher.removeListener(&recorder);
}

TEST(FileSystemWatcherNativeTest, ChangesLeftUnreadWhenTheWatchingFailsAreReportedByTheFallback)
{
    kelvane::test::TemporaryFolder folder;
    kelvane::test::LogCapture log;
    Recorder recorder;
    kelvane::test::StalledWatching stall{true};
    FileSystemWatcher watcher;
    watcher.addListener(&recorder);
    watcher.addFolder(folder.get());

    // The kernel has the event, but nobody reads it before the poller takes
    // over, and the poller's first look already finds the file.
    ASSERT_TRUE((folder / "unread").replaceWithText("u"));
    stall.release();
    EXPECT_TRUE(kelvane::test::pumpUntil([&] { return recorder.sawFile(folder / "unread"); }));
    EXPECT_EQ(log.lines().size(), 1) << log.lines().joinIntoString("\n");
    watcher.removeListener(&recorder);
}

#endif

INSTANTIATE_TEST_SUITE_P(Backends, FileSystemWatcherTest,
                         ::testing::Values(FileSystemWatcher::Backend::native,
                                           FileSystemWatcher::Backend::polling),
                         [](const auto& param) {
                             return param.param == FileSystemWatcher::Backend::native ? "native" : "polling";
                         });

} // namespace
