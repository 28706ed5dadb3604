// What the user and the log hear of the settings file's failures: once per
// failing spell, whatever the number of instances and retries; when a failed
// save is tried again; and boxes that close once what they report is mended.

#include "Engine/Models/SettingsFailureSpells.h"
#include "SynchronizerTestSupport.h"
#include "support/MessageLoop.h"
#include "support/WatcherFaults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <iostream>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace
{

using kelvane::Visualizer;
using kelvane::test::Instance;
using kelvane::test::pumpUntil;
using kelvane::test::storageWith;
using kelvane::test::store;
using kelvane::test::storedTree;
using kelvane::test::SynchronizerTest;
using namespace std::chrono_literals;
namespace IDs = kelvane::IDs;

int linesWith(kelvane::test::LogCapture& log, const char* text)
{
    const auto lines = log.lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [text](const juce::String& line) { return line.contains(text); }));
}

const char* const savesLogged = "Settings: the settings could not be saved: ";
const char* const readsLogged = "Settings: the settings could not be read: ";

// Records the wait before each retry of a failed save, and waits the one
// given instead, while it lives.
class RetryRecorder
{
public:
    explicit RetryRecorder(std::chrono::milliseconds waited = 1ms)
    {
        instead = waited;
        kelvane::SettingsFailureSpells::saveRetrySeam = &record;
    }
    ~RetryRecorder()
    {
        kelvane::SettingsFailureSpells::saveRetrySeam = nullptr;
        const std::lock_guard<std::mutex> guard(mutex);
        waits.clear();
    }
    RetryRecorder(const RetryRecorder&) = delete;
    RetryRecorder& operator=(const RetryRecorder&) = delete;

    std::vector<std::chrono::milliseconds> scheduled() const
    {
        const std::lock_guard<std::mutex> guard(mutex);
        return waits;
    }

private:
    static std::chrono::milliseconds record(std::chrono::milliseconds wait)
    {
        const std::lock_guard<std::mutex> guard(mutex);
        waits.push_back(wait);
        return instead;
    }

    static inline std::mutex mutex;
    static inline std::chrono::milliseconds instead;
    static inline std::vector<std::chrono::milliseconds> waits;
};

// Holds the settings lock on a thread of its own until it goes, as another
// process does (the lock is re-entrant on the thread that holds it).
class LockHeldElsewhere
{
public:
    explicit LockHeldElsewhere(const juce::String& lockName)
        : thread(
              [this, lockName]
              {
                  kelvane::SharedInterProcessLock lock{lockName};
                  lock.enter();
                  held.count_down();
                  letGo.wait();
                  lock.exit();
              })
    {
        held.wait();
    }
    ~LockHeldElsewhere()
    {
        letGo.count_down();
        thread.join();
    }
    LockHeldElsewhere(const LockHeldElsewhere&) = delete;
    LockHeldElsewhere& operator=(const LockHeldElsewhere&) = delete;

private:
    std::latch held{1}, letGo{1};
    std::thread thread;
};

// A session of 20 instances, each writing the plug-in's version as it is
// made, on a settings folder that fails: one box per failing spell (of reads,
// of saves), not one per instance, also through many reads and retries, and
// when the instances start while the lock is busy, so that the spell's first
// failed save holds all their versions; each spell logged once. A change the
// user makes meanwhile is shown in its instance. Once the folder takes the
// settings again the version is saved and every box closes by itself.
TEST_F(SynchronizerTest, ASessionOnAFailingFolderShowsOneBoxPerFailingSpell)
{
    kelvane::test::WriteStandIn writes;
    const RetryRecorder retries;
    const auto folderMode = [this](mode_t mode)
    { ASSERT_EQ(::chmod(file.getParentDirectory().getFullPathName().toRawUTF8(), mode), 0); };
    struct Case
    {
        const char* name;
        std::function<void()> refuse, allow;
        int loadBoxes;
        bool busyAtStart = false;
        bool needsAUser = false;
    };
    const Case cases[] = {
        {"a full disk, no file yet", [&] { writes.failWith(ENOSPC); }, [&] { writes.failWith(0); }, 0},
        {"a full disk, a file of an older version",
         [&]
         {
             store(file, storageWith("level", "1.14.4"));
             writes.failWith(ENOSPC);
         },
         [&] { writes.failWith(0); }, 0},
        {"a full disk, the lock busy while the instances start", [&] { writes.failWith(ENOSPC); },
         [&] { writes.failWith(0); }, 0, true},
        {"a read-only folder", [&] { folderMode(0555); }, [&] { folderMode(0755); }, 0, false, true},
        {"a folder in the file's place", [&] { ASSERT_TRUE(file.createDirectory()); },
         [&] { ASSERT_TRUE(file.deleteRecursively()); }, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.needsAUser && ::geteuid() == 0)
        {
            // Not the test's skip: its other rows ran.
            std::cout << "Row \"" << c.name << "\" left out: root writes into a read-only folder\n";
            continue;
        }
        file.getParentDirectory().deleteRecursively();
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        kelvane::test::LogCapture log;
        c.refuse();
        std::vector<std::unique_ptr<Instance>> instances;
        {
            std::optional<LockHeldElsewhere> busy;
            if (c.busyAtStart)
                busy.emplace(lockName);
            for (int i = 0; i < 20; ++i)
            {
                instances.push_back(std::make_unique<Instance>(file, lockName));
                instances.back()->writeVersion("1.14.5");
            }
        }
        // Reads of every instance, and retries of the timer.
        for (auto& instance : instances)
            instance->synchronizer.updateValueTreeIfNeeded();
        const auto retried = retries.scheduled().size();
        ASSERT_TRUE(pumpUntil([&] { return retries.scheduled().size() >= retried + 3; }));

        const auto count = [&](const char* kind)
        {
            int boxes = 0;
            for (const auto& instance : instances)
                for (const auto& box : instance->boxes)
                    boxes += box.startsWith(juce::String("Error|Failed to ") + kind) ? 1 : 0;
            return boxes;
        };
        EXPECT_EQ(count("save"), 1);
        EXPECT_EQ(count("load"), c.loadBoxes);
        EXPECT_EQ(linesWith(log, savesLogged), 1) << log.lines().joinIntoString("\n");
        EXPECT_EQ(linesWith(log, readsLogged), c.loadBoxes) << log.lines().joinIntoString("\n");

        auto& last = *instances.back();
        const auto chosen = last.storage.currentVisualizer() == Visualizer::level ? Visualizer::soundField
                                                                                  : Visualizer::level;
        last.storage.setCurrentVisualizer(chosen);
        ASSERT_FALSE(last.boxes.empty());
        EXPECT_TRUE(last.boxes.back().startsWith("Error|Failed to save")) << last.boxes.back();
        EXPECT_EQ(count("save"), 2);

        c.allow();
        const auto allDown = [&]
        {
            for (const auto& instance : instances)
                if (instance->boxesUp() != 0)
                    return false;
            return true;
        };
        EXPECT_TRUE(pumpUntil(
            [&] { return storedTree(file)[IDs::pluginVersion].toString() == "1.14.5" && allDown(); }));
        EXPECT_EQ(count("save") + count("load"), 2 + c.loadBoxes);
        EXPECT_EQ(storedTree(file)[IDs::currentVisualizer].toString(),
                  chosen == Visualizer::level ? "level" : "soundField");
        EXPECT_EQ(linesWith(log, savesLogged) + linesWith(log, readsLogged), 1 + c.loadBoxes);
    }
}

// The instance that shows a failing spell's box closes (a host's scan
// instance, say), taking its box with it: the spell's next failure shows it
// in another instance, whose box closes once the spell ends.
TEST_F(SynchronizerTest, TheSpellsBoxMovesToAnotherInstanceWhenItsOwnCloses)
{
    kelvane::test::WriteStandIn writes;
    const RetryRecorder retries;
    writes.failWith(ENOSPC);
    auto first = std::make_unique<Instance>(file, lockName);
    first->writeVersion("1.14.5");
    Instance second{file, lockName};
    second.writeVersion("1.14.5");
    ASSERT_EQ(first->boxes.size(), 1u);
    ASSERT_TRUE(second.boxes.empty());

    first.reset();
    EXPECT_TRUE(pumpUntil([&] { return second.boxes.size() == 1; }));
    writes.failWith(0);
    EXPECT_TRUE(pumpUntil([&] { return second.boxesUp() == 0; }));
    EXPECT_EQ(second.boxes.size(), 1u);
    EXPECT_EQ(storedTree(file)[IDs::pluginVersion].toString(), "1.14.5");
}

// An instance whose handler is not in place yet (one a host's thread is still
// making) owes a save when the spell starts, its own or one the user made in
// it: the spell's box goes to an instance that can show it, and once the first
// has its handler, a change the user makes in it shows its own box.
TEST_F(SynchronizerTest, TheSpellsBoxGoesToAnInstanceThatCanShowIt)
{
    kelvane::test::WriteStandIn writes;
    const RetryRecorder retries;
    for (const bool usersChange : {false, true})
    {
        SCOPED_TRACE(usersChange ? "a change the user made" : "the plug-in's own change");
        const auto own = (folder / (usersChange ? "user" : "plug-in")).getChildFile(file.getFileName());
        writes.failWith(ENOSPC);
        kelvane::ValueTreeObject model{juce::ValueTree(IDs::sharedStorage)};
        kelvane::ValueTreeFileSynchronizer unready{model, own, kelvane::test::key, lockName};
        if (usersChange)
            model.state.setProperty(IDs::pluginVersion, "1.14.5", nullptr);
        else
            unready.changeAsThePlugIn([&] { model.state.setProperty(IDs::pluginVersion, "1.14.5", nullptr); });
        Instance ready{own, lockName};
        ready.writeVersion("1.14.5");
        EXPECT_EQ(ready.boxes.size(), 1u);

        struct Counting : kelvane::ValueTreeFileSynchronizer::IErrorHandler
        {
            void fileLoadError(const kelvane::FileIOUtils::ErrorInfo&) override { ++boxes; }
            void fileSaveError(const kelvane::FileIOUtils::ErrorInfo&) override { ++boxes; }
            int boxes = 0;
        } handler;
        unready.addErrorHandler(&handler);
        model.state.setProperty(IDs::currentVisualizer, "level", nullptr);
        EXPECT_EQ(handler.boxes, 1);

        writes.failWith(0);
        EXPECT_TRUE(pumpUntil([&] { return ready.boxesUp() == 0; }));
        EXPECT_EQ(storedTree(own)[IDs::currentVisualizer].toString(), "level");
        EXPECT_EQ(model.state[IDs::pluginVersion].toString(), "1.14.5");
        EXPECT_FALSE(model.state.getChildWithName("changeTimes").isValid()) << "the file's times stay in the file";
        unready.removeErrorHandler(&handler);
    }
}

// While a failed save waits for its retry (here an hour), a change of the
// file by someone else is still read when its notice comes.
TEST_F(SynchronizerTest, NoticesAreReadWhileAFailedSaveWaitsForItsRetry)
{
    kelvane::test::WriteStandIn writes;
    const RetryRecorder retries{1h};
    store(file, storageWith("soundField", "1"));
    Instance instance{file, lockName};

    writes.failWith(ENOSPC);
    instance.storage.setCurrentVisualizer(Visualizer::level);
    ASSERT_EQ(retries.scheduled().size(), 1u);
    writes.failWith(0);
    store(file, storageWith("soundField", "elsewhere"));
    writes.failWith(ENOSPC);
    EXPECT_TRUE(pumpUntil([&] { return instance.storage.pluginVersion() == "elsewhere"; }));
    EXPECT_EQ(instance.storage.currentVisualizer(), Visualizer::level) << "the owed change stays";
}

// A failed save is tried again after 1, 2, 4 and 8 s, then every 10 s; after
// a success the next failure starts again at 1 s. Each failing spell is logged
// once, however often it is tried, also one that clears before its first
// retry. The user's own change shows a box, which closes once it is saved.
TEST_F(SynchronizerTest, AFailedSaveIsTriedAgainLessOftenAndEachSpellIsLoggedOnce)
{
    kelvane::test::WriteStandIn writes;
    const RetryRecorder retries;
    store(file, storageWith("soundField", "1"));
    Instance instance{file, lockName};
    kelvane::test::LogCapture log;

    writes.failWith(ENOSPC);
    instance.storage.setCurrentVisualizer(Visualizer::level);
    ASSERT_TRUE(pumpUntil([&] { return retries.scheduled().size() >= 8; }));
    const std::vector<std::chrono::milliseconds> expected{1s, 2s, 4s, 8s, 10s, 10s, 10s, 10s};
    auto scheduled = retries.scheduled();
    scheduled.resize(expected.size());
    EXPECT_EQ(scheduled, expected);
    EXPECT_EQ(linesWith(log, savesLogged), 1) << log.lines().joinIntoString("\n");
    ASSERT_EQ(instance.boxes.size(), 1u);
    EXPECT_EQ(instance.boxesUp(), 1);

    writes.failWith(0);
    EXPECT_TRUE(pumpUntil([&] { return storedTree(file)[IDs::currentVisualizer].toString() == "level"; }));
    EXPECT_EQ(instance.boxesUp(), 0) << "the box closes once the change is saved";

    // A spell that clears before its first retry: the retry saves.
    writes.failWith(EIO);
    instance.storage.setCurrentVisualizer(Visualizer::soundField);
    writes.failWith(0);
    EXPECT_EQ(retries.scheduled().back(), 1s) << "a new spell starts again at 1 s";
    EXPECT_TRUE(
        pumpUntil([&] { return storedTree(file)[IDs::currentVisualizer].toString() == "soundField"; }));
    EXPECT_EQ(linesWith(log, savesLogged), 2) << log.lines().joinIntoString("\n");
    EXPECT_TRUE(log.lines().joinIntoString("\n").contains("Input/output error"));
    EXPECT_EQ(instance.boxes.size(), 2u);
    EXPECT_TRUE(pumpUntil([&] { return instance.boxesUp() == 0; }));
}

} // namespace
