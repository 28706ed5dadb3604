#include "Engine/Models/GenericValueTreeFileSynchronizer.h"
#include "Engine/Models/IDs.h"
#include "Engine/Models/SettingsFile.h"
#include "Engine/Models/ValueTreeSharedStorage.h"
#include "Engine/Models/ValueTreeUtils.h"
#include "ModelTestSupport.h"
#include "PeerProcess.h"
#include "SynchronizerTestSupport.h"
#include "support/MessageLoop.h"
#include "support/WatcherFaults.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <functional>
#include <latch>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using kelvane::Visualizer;
using kelvane::FileIOUtils::ErrorInfo;
using kelvane::test::CountingChangeListener;
using kelvane::test::fileLine;
using kelvane::test::Instance;
using kelvane::test::key;
using kelvane::test::storageWith;
using kelvane::test::store;
using kelvane::test::storedTree;
using kelvane::test::SynchronizerTest;
using kelvane::test::pumpPending;
using kelvane::test::pumpUntil;
using namespace std::chrono_literals;
namespace IDs = kelvane::IDs;

struct RecordingHandler : kelvane::ValueTreeFileSynchronizer::IErrorHandler
{
    void fileLoadError(const ErrorInfo& error) override { loads.push_back(error.code); }
    void fileSaveError(const ErrorInfo& error) override { saves.push_back(error.code); }
    std::vector<int> loads, saves;
};

TEST_F(SynchronizerTest, SettingsFileLivesUnderKelvaneAndThePluginName)
{
    EXPECT_EQ(file, (folder / "base/Kelvane/Lumbrell Standard/Lumbrell Standard.settings"));
#if JUCE_LINUX
    const auto configHome = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(kelvane::SettingsFile::defaultBaseFolder(),
              juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory));
    setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(kelvane::SettingsFile::defaultBaseFolder(),
              juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory));
    setenv("XDG_CONFIG_HOME", (folder / "config").getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ(kelvane::SettingsFile::defaultBaseFolder(), folder / "config");
    if (configHome.isNotEmpty())
        setenv("XDG_CONFIG_HOME", configHome.toRawUTF8(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
#endif
    EXPECT_TRUE(kelvane::SettingsFile::key().isNotEmpty());
    EXPECT_EQ(kelvane::SettingsFile::lockName(), "kelvane-lumbrell-lock");
}

TEST_F(SynchronizerTest, FirstStartKeepsDefaultsAndTheFirstChangeCreatesTheFile)
{
    Instance instance{file, lockName};
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(instance.storage.currentVisualizer(), Visualizer::soundField);
    EXPECT_TRUE(instance.boxes.empty());

    instance.storage.setPluginVersion("1.14.5");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_TRUE(storedTree(file).isEquivalentTo(instance.tree));
    EXPECT_FALSE(storedTree(file, "otherkey").isValid()) << "the file is enciphered with the key";
}

TEST_F(SynchronizerTest, AnExistingFileReplacesTheDefaultsWithoutBeingWritten)
{
    store(file, storageWith("level"));
    const auto identity = file.getFileIdentifier();
    Instance instance{file, lockName};

    EXPECT_EQ(instance.storage.currentVisualizer(), Visualizer::level);
    EXPECT_EQ(instance.tree[IDs::pluginVersion].toString(), "") << "missing version gets its default";
    EXPECT_FALSE(storedTree(file).hasProperty(IDs::pluginVersion)) << "that write is not saved";
    EXPECT_EQ(file.getFileIdentifier(), identity);
    pumpPending();
}

TEST_F(SynchronizerTest, TwoInstancesFollowEachOtherWithoutWritingTwice)
{
    Instance a{file, lockName};
    Instance b{file, lockName};
    a.storage.setCurrentVisualizer(Visualizer::level);
    const auto identity = file.getFileIdentifier();

    ASSERT_TRUE(pumpUntil([&] { return b.storage.currentVisualizer() == Visualizer::level; }));
    // A second write would come from the change that made b follow.
    EXPECT_EQ(file.getFileIdentifier(), identity) << "the follower does not write the file again";
    // The file keeps when each setting changed; the trees, the settings alone.
    EXPECT_TRUE(kelvane::test::rawStoredTree(file).getChildWithName("changeTimes").isValid());
    EXPECT_FALSE(a.tree.getChildWithName("changeTimes").isValid());
    EXPECT_FALSE(b.tree.getChildWithName("changeTimes").isValid());

    // A rewrite with the same content is read back and ignored.
    store(file, a.tree);
    // Everything noticed before a later change of the file has been delivered
    // once that change has: then count.
    const auto delivered = [&](Instance& instance) { return instance.storage.pluginVersion() == "marker"; };
    store(file, juce::ValueTree(a.tree.createCopy()).setProperty(IDs::pluginVersion, "marker", nullptr));
    ASSERT_TRUE(pumpUntil([&] { return delivered(a) && delivered(b); }));
    EXPECT_EQ(a.changes.calls, 2) << "reading back its own write or the same content changes nothing";
    EXPECT_EQ(b.changes.calls, 2);
}

TEST_F(SynchronizerTest, InstancesStartedAtOnceOnAFreshFolderAllFollowALaterWrite)
{
    // Each start makes the missing folders at the same moment as the others,
    // as instances that a host loads in parallel do. Many levels are missing,
    // so one that takes another's folder for a failure and stops would be
    // done long before the folders are.
    struct Follower
    {
        juce::ValueTree tree{IDs::sharedStorage};
        kelvane::ValueTreeSharedStorage storage{tree};
        std::unique_ptr<kelvane::ValueTreeFileSynchronizer> synchronizer;
    };
    constexpr int rounds = 20;
    constexpr int instances = 4;

    for (int round = 0; round < rounds; ++round)
    {
        const auto fresh = kelvane::SettingsFile::locate(
            "Lumbrell Standard", folder / ("round" + juce::String(round) + "/a/b/c/d/e/f/g/h/i/j/k/l"));
        std::vector<Follower> followers(instances);
        std::latch start{instances};
        std::atomic<int> startedWithoutFolder{0};
        std::vector<std::thread> threads;
        for (auto& follower : followers)
            threads.emplace_back(
                [&]
                {
                    start.arrive_and_wait();
                    follower.synchronizer =
                        std::make_unique<kelvane::ValueTreeFileSynchronizer>(follower.storage, fresh, key, lockName);
                    if (!fresh.getParentDirectory().isDirectory())
                        ++startedWithoutFolder;
                });
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(startedWithoutFolder.load(), 0) << "round " << round;

        store(fresh, storageWith("level"));
        ASSERT_TRUE(pumpUntil(
            [&]
            {
                for (auto& follower : followers)
                    if (follower.storage.currentVisualizer() != Visualizer::level)
                        return false;
                return true;
            }))
            << "round " << round;
    }
}

// Hears of a marker in a folder of its own. Made after the instances, it hears
// of a change only once they have heard of every change before it.
struct Sentinel : gin::FileSystemWatcher::Listener
{
    explicit Sentinel(const juce::File& f) : folder(f)
    {
        folder.createDirectory();
        watcher.addFolder(folder);
        watcher.addListener(this);
    }
    ~Sentinel() override { watcher.removeListener(this); }

    void fileChanged(const juce::File changed, gin::FileSystemWatcher::FileSystemEvent) override
    {
        seen.add(changed.getFileName());
    }

    // Runs the message loop until everything noticed so far has been delivered.
    bool settle()
    {
        const auto marker = "marker" + juce::String(++markers);
        return folder.getChildFile(marker).replaceWithText("m") && pumpUntil([&] { return seen.contains(marker); });
    }

    juce::File folder;
    gin::FileSystemWatcher watcher;
    juce::StringArray seen;
    int markers = 0;
};

TEST_F(SynchronizerTest, AFolderDeletedOrMadeAgainIsWatchedAgainAndReadBack)
{
    const auto away = folder / "away";
    const auto restored = [&](const juce::File& staged)
    { store(staged.getChildFile(file.getFileName()), storageWith("level", "restored")); };

    for (const auto& disruption : kelvane::test::folderDisruptions(file.getParentDirectory(), away, restored))
    {
        SCOPED_TRACE(disruption.name);
        away.deleteRecursively();
        store(file, storageWith("soundField", "start"));
        Instance a{file, lockName};
        Instance b{file, lockName};
        Sentinel sentinel{folder / "sentinel"};
        a.storage.setPluginVersion("first");
        ASSERT_TRUE(pumpUntil([&] { return b.storage.pluginVersion() == "first"; }));

        // Both hear of the folder going, and read what is left, before it
        // comes back: what it brings back is read because it came back.
        disruption.goAway();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(sentinel.settle());
        disruption.comeBack();
        if (HasFatalFailure())
            return;

        // A file that comes back with the folder is read by both: it may have
        // changed while nobody watched. A folder left missing is made again by
        // the next save.
        if (file.existsAsFile())
        {
            const auto readBack = [](Instance& instance) { return instance.storage.pluginVersion() == "restored"; };
            EXPECT_TRUE(pumpUntil([&] { return readBack(a) && readBack(b); }));
            EXPECT_EQ(b.storage.currentVisualizer(), Visualizer::level);
        }

        // The folder that went is not the settings folder any more.
        if (disruption.former.isDirectory())
        {
            store(disruption.former.getChildFile(file.getFileName()), storageWith("level", "stray"));
            ASSERT_TRUE(sentinel.settle());
            EXPECT_NE(a.storage.pluginVersion(), "stray");
            EXPECT_NE(b.storage.pluginVersion(), "stray");
        }

        a.storage.setPluginVersion("from a");
        EXPECT_TRUE(pumpUntil([&] { return b.storage.pluginVersion() == "from a"; }));
        b.storage.setPluginVersion("from b");
        EXPECT_TRUE(pumpUntil([&] { return a.storage.pluginVersion() == "from b"; }));
        EXPECT_TRUE(a.boxes.empty() && b.boxes.empty());
    }
}

#if JUCE_LINUX
// Many plug-in instances in one host process, made and destroyed on several
// threads in any order.
TEST_F(SynchronizerTest, ManyInstancesInOneProcessShareOneInotifyInstanceAndOneThread)
{
    struct Follower
    {
        juce::ValueTree tree{IDs::sharedStorage};
        kelvane::ValueTreeSharedStorage storage{tree};
        std::unique_ptr<kelvane::ValueTreeFileSynchronizer> synchronizer;
    };
    constexpr int instances = 150;
    constexpr int threadCount = 4;

    kelvane::test::startHelperThreadsOfTheRuntime();
    // The framework's timer thread, which runs the settings rounds, stays
    // once started: start it before counting.
    std::atomic<bool> ticked{false};
    juce::Timer::callAfterDelay(1, [&] { ticked = true; });
    ASSERT_TRUE(pumpUntil([&] { return ticked.load(); }));
    const auto inotifyBefore = kelvane::test::countOpenInotifyInstances();
    const auto threadsBefore = kelvane::test::countThreads();
    std::vector<Follower> followers(instances);
    const auto onThreads = [&](const std::vector<int>& order, const std::function<void(Follower&)>& work)
    { kelvane::test::onThreads(threadCount, order, [&](int i) { work(followers[static_cast<size_t>(i)]); }); };

    std::vector<int> order(instances);
    for (int i = 0; i < instances; ++i)
        order[static_cast<size_t>(i)] = i;
    onThreads(order,
              [&](Follower& follower)
              {
                  follower.synchronizer =
                      std::make_unique<kelvane::ValueTreeFileSynchronizer>(follower.storage, file, key, lockName);
              });

    EXPECT_EQ(kelvane::test::countOpenInotifyInstances(), inotifyBefore + 1);
    EXPECT_LE(kelvane::test::countThreads(), threadsBefore + 1);

    store(file, storageWith("level"));
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            return std::all_of(followers.begin(), followers.end(),
                               [](Follower& f) { return f.storage.currentVisualizer() == Visualizer::level; });
        }));

    std::shuffle(order.begin(), order.end(), std::mt19937(11));
    onThreads(order, [](Follower& follower) { follower.synchronizer.reset(); });
    EXPECT_EQ(kelvane::test::countOpenInotifyInstances(), inotifyBefore);
    // A finished thread leaves the process's list a moment after it is joined.
    EXPECT_TRUE(pumpUntil([&] { return kelvane::test::countThreads() <= threadsBefore; }));
}

TEST_F(SynchronizerTest, InstancesWhoseWatchingFailsStillFollowEachOther)
{
    Instance{file, lockName}.storage.setPluginVersion("start");

    for (const auto fault : kelvane::test::allWatcherFaults())
    {
        SCOPED_TRACE(describe(fault));
        kelvane::test::LogCapture log;
        std::unique_ptr<Instance> a, b;
        {
            const kelvane::test::StagedWatcherFault staged{fault};
            a = std::make_unique<Instance>(file, lockName);
        }
        // A wait that fails is met on the watching thread, whenever it first
        // waits: the instances follow each other only once it has failed.
        ASSERT_TRUE(pumpUntil([&] { return !log.lines().isEmpty(); }));
        b = std::make_unique<Instance>(file, lockName);
        EXPECT_EQ(b->storage.pluginVersion(), "start");

        a->storage.setPluginVersion(describe(fault));
        EXPECT_TRUE(pumpUntil([&] { return b->storage.pluginVersion() == describe(fault); }));
        b->storage.setPluginVersion("start");
        EXPECT_TRUE(pumpUntil([&] { return a->storage.pluginVersion() == "start"; }));
        EXPECT_TRUE(a->boxes.empty() && b->boxes.empty());
        b.reset();
        a.reset();
        EXPECT_EQ(log.lines().size(), 1) << log.lines().joinIntoString("\n");
    }
}

// A change made on a thread of the host's: its round reaches no other
// instance's tree, and leaves each of them a read, done on the message thread
// with no notice of the file: here the watching is held still throughout, as
// one that failed and has not started polling yet.
TEST_F(SynchronizerTest, ARoundOffTheMessageThreadLeavesTheOthersARead)
{
    Instance{file, lockName}.storage.setPluginVersion("start");
    kelvane::test::StalledWatching stalled{false};
    Instance a{file, lockName};
    Instance b{file, lockName};
    ASSERT_EQ(a.storage.pluginVersion(), "start");

    kelvane::test::callFrom(kelvane::test::Caller::otherThread,
                            [&] { b.storage.setPluginVersion("from a host's thread"); });
    EXPECT_EQ(storedTree(file)[IDs::pluginVersion].toString(), "from a host's thread");
    EXPECT_TRUE(pumpUntil([&] { return a.storage.pluginVersion() == "from a host's thread"; }));
    EXPECT_TRUE(a.boxes.empty() && b.boxes.empty());
    // Before the watchers go, which waits for their thread.
    stalled.release();
}
#endif

// A peer that hangs while it holds the settings lock, just after it wrote.
TEST_F(SynchronizerTest, APeerHoldingTheLockFreezesNothingAndNoWriteIsLost)
{
    for (const bool changedMeanwhile : {false, true})
    {
        SCOPED_TRACE(changedMeanwhile ? "changed meanwhile" : "unchanged");
        store(file, storageWith("soundField", "start"));
        Instance here{file, lockName};
        kelvane::test::LogCapture log;
        const auto lockLines = [&]
        {
            int count = 0;
            for (const auto& line : log.lines())
                count += line.contains("settings lock") ? 1 : 0;
            return count;
        };

        kelvane::test::PeerProcess peer({"hold", file.getFullPathName(), key, lockName, "level"});
        // Ends the peer, and with it this test's wait, if this instance waits
        // for the lock without end.
        std::atomic<bool> done{false}, rescued{false};
        std::thread watchdog(
            [&]
            {
                for (int i = 0; i < 2400 && !done; ++i)
                    std::this_thread::sleep_for(50ms);
                if (!done)
                {
                    rescued = true;
                    peer.end();
                }
            });

        ASSERT_TRUE(peer.waitFor("holding")) << peer.getOutput();
        // Told of the peer's write, this instance cannot read it yet: it
        // keeps what it has and says so once.
        EXPECT_TRUE(pumpUntil([&] { return lockLines() > 0; }));
        EXPECT_EQ(here.storage.currentVisualizer(), Visualizer::soundField);

        if (changedMeanwhile)
        {
            here.storage.setPluginVersion("mine");
            here.storage.setPluginVersion("mine, later");
            EXPECT_EQ(storedTree(file)[IDs::pluginVersion].toString(), "peer") << "nothing is written meanwhile";
        }
        pumpPending();
        EXPECT_EQ(lockLines(), 1) << log.lines().joinIntoString("\n");
        EXPECT_FALSE(rescued.load()) << "this instance waited until the peer was ended";

        // Once the lock is free, what is owed is done: a change made meanwhile
        // is written, else the peer's write is read.
        peer.end();
        if (changedMeanwhile)
        {
            EXPECT_TRUE(pumpUntil([&] { return storedTree(file)[IDs::pluginVersion].toString() == "mine, later"; }));
            EXPECT_TRUE(here.tree.isEquivalentTo(storedTree(file)));
            EXPECT_EQ(storedTree(file)[IDs::currentVisualizer].toString(), "level") << "the peer's change stays";
        }
        else
        {
            EXPECT_TRUE(pumpUntil([&] { return here.storage.pluginVersion() == "peer"; }));
            EXPECT_EQ(here.storage.currentVisualizer(), Visualizer::level);
        }
        EXPECT_TRUE(here.boxes.empty());
        done = true;
        watchdog.join();
    }
}

TEST_F(SynchronizerTest, SettingsPathThatIsAFolderReportsOnLoadAndSave)
{
    file.createDirectory();
    Instance instance{file, lockName};

    ASSERT_EQ(instance.boxes.size(), 1u);
    EXPECT_EQ(instance.boxes[0],
              "Error|Failed to load the plugin data.\r\n[Error]: Target exists but not a file." + fileLine(file));
    EXPECT_EQ(instance.storage.currentVisualizer(), Visualizer::soundField);

    instance.storage.setCurrentVisualizer(Visualizer::level);
    ASSERT_EQ(instance.boxes.size(), 2u);
    EXPECT_EQ(instance.boxes[1],
              "Error|Failed to save the plugin data.\r\n[ErrorCode]: Target exists but not a file." + fileLine(file));
    EXPECT_EQ(instance.storage.currentVisualizer(), Visualizer::level) << "the tree keeps the change";
    EXPECT_TRUE(file.isDirectory());
}

// A change whose save failed stays owed, and stays in the tree of the
// instance that made it, also when the file itself could still be read: when
// the file can be written again, the next round puts the change over it,
// instead of taking the file's older value into the tree.
TEST_F(SynchronizerTest, AChangeWhoseSaveFailedIsWrittenOnceTheFileCanBe)
{
    std::optional<kelvane::test::FileSizeLimit> limit;
    struct Case
    {
        const char* name;
        std::function<void()> refuse, allow;
        const char* box;
    };
    const Case cases[] = {
        {"a folder in the file's place",
         [&]
         {
             ASSERT_TRUE(file.deleteFile());
             ASSERT_TRUE(file.createDirectory());
         },
         [&] { ASSERT_TRUE(file.deleteRecursively()); },
         "Error|Failed to save the plugin data.\r\n[ErrorCode]: Target exists but not a file."},
        // The file still reads: only the writes are cut short, as on a full disk.
        {"a full disk", [&] { limit.emplace(16); }, [&] { limit.reset(); },
         "Error|Failed to save the plugin data.\r\n[ErrorCode]: Failed to write the file."},
    };

    for (const auto& [name, refuse, allow, box] : cases)
    {
        SCOPED_TRACE(name);
        store(file, storageWith("soundField", "1"));
        Instance instance{file, lockName};
        ASSERT_EQ(instance.storage.currentVisualizer(), Visualizer::soundField);

        refuse();
        instance.storage.setCurrentVisualizer(Visualizer::level);
        ASSERT_FALSE(instance.boxes.empty());
        EXPECT_TRUE(instance.boxes.back().startsWith(box)) << instance.boxes.back();
        EXPECT_EQ(instance.storage.currentVisualizer(), Visualizer::level) << "the tree keeps the change";

        // The file, as it was, comes back or is rewritten: the notice of it is
        // the next round's call.
        allow();
        store(file, storageWith("soundField", "1"));
        EXPECT_TRUE(pumpUntil([&] { return storedTree(file)[IDs::currentVisualizer].toString() == "level"; }))
            << storedTree(file).toXmlString();
        pumpPending();
        EXPECT_EQ(instance.storage.currentVisualizer(), Visualizer::level);
        EXPECT_EQ(storedTree(file)[IDs::pluginVersion].toString(), "1");
    }
}

// A change whose save failed is saved on its own once the file system takes
// writes again, with no other change, notice or call; the tries in between add
// no box. Meanwhile the instance keeps its change, and takes a change of
// another setting made elsewhere.
TEST_F(SynchronizerTest, AChangeWhoseSaveFailedIsSavedOnItsOwnOnceTheDiskTakesItAgain)
{
    kelvane::test::WriteStandIn writes;
    std::optional<kelvane::test::FileSizeLimit> limit;
    struct Case
    {
        const char* name;
        std::function<void()> refuse, allow;
        const char* cause;
    };
    const Case cases[] = {
        {"a full disk", [&] { writes.failWith(ENOSPC); }, [&] { writes.failWith(0); }, "No space left on device"},
        {"a file-size limit", [&] { limit.emplace(16); }, [&] { limit.reset(); }, "File too large"},
    };

    for (const auto& [name, refuse, allow, cause] : cases)
    {
        SCOPED_TRACE(name);
        store(file, storageWith("soundField", "1"));
        Instance instance{file, lockName};

        refuse();
        instance.storage.setCurrentVisualizer(Visualizer::level);
        ASSERT_EQ(instance.boxes.size(), 1u);
        EXPECT_EQ(instance.boxes[0], juce::String("Error|Failed to save the plugin data.\r\n[ErrorCode]: Failed to "
                                                  "write the file.\r\n[Info]: ") +
                                         cause + fileLine(file));

        allow();
        store(file, storageWith("soundField", "elsewhere"));
        refuse();
        const auto tried = writes.savesTried();
        EXPECT_TRUE(pumpUntil([&] { return instance.storage.pluginVersion() == "elsewhere"; }));
        EXPECT_EQ(instance.storage.currentVisualizer(), Visualizer::level) << "the owed change stays";

        // The notice's round and one of the timer's at least.
        EXPECT_TRUE(pumpUntil([&] { return writes.savesTried() >= tried + 2; }));
        EXPECT_EQ(storedTree(file)[IDs::currentVisualizer].toString(), "soundField");
        allow();
        EXPECT_TRUE(pumpUntil([&] { return storedTree(file)[IDs::currentVisualizer].toString() == "level"; }));
        EXPECT_EQ(storedTree(file)[IDs::pluginVersion].toString(), "elsewhere");
        EXPECT_EQ(instance.boxes.size(), 1u) << instance.boxes.back();
    }
}

// A host with a file-size limit smaller than the settings file, and SIGXFSZ
// at its default as most hosts leave it, is not ended by a save: nothing of
// the settings (their lock included) writes past the limit. The save is an
// error that says why, the file keeps what it held, and once the limit allows
// it the change is saved as any failed save is.
TEST_F(SynchronizerTest, AFileSizeLimitSmallerThanTheFileEndsNoHostAndTheChangeIsSavedOnceItAllows)
{
    for (const int limit : {0, 100})
    {
        SCOPED_TRACE("a limit of " + juce::String(limit) + " bytes");
        store(file, storageWith("soundField", "1"));
        kelvane::SharedInterProcessLock::getFile(lockName).deleteFile();

        kelvane::test::PeerProcess peer({"limited", file.getFullPathName(), key, lockName, juce::String(limit)});
        EXPECT_EQ(peer.waitForExit(), std::optional<juce::uint32>(0));
        const auto output = peer.getOutput();
        EXPECT_TRUE(output.contains("save-error 7 File too large\nfile holds soundField\n")) << output;
        EXPECT_TRUE(output.endsWith("saved\n")) << output;
        EXPECT_EQ(storedTree(file)[IDs::currentVisualizer].toString(), "level");
        EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1)
            << "no temporary file stays";
    }
}

// A change made while a round takes the file into the trees (here by a tree
// listener that the read of a new instance sets off) is written by a round of
// its own, with no further call, notice or change.
TEST_F(SynchronizerTest, AChangeMadeWhileARoundAppliesTheFileReachesTheFile)
{
    store(file, storageWith("level", "start"));
    Instance first{file, lockName};
    ASSERT_EQ(first.storage.currentVisualizer(), Visualizer::level);

    // Its listener is in place before its first read.
    struct Reacting : juce::ValueTree::Listener
    {
        explicit Reacting(std::function<void()> r) : react(std::move(r)) { tree.addListener(this); }
        ~Reacting() override { tree.removeListener(this); }
        void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& property) override
        {
            if (property == IDs::currentVisualizer && tree[property] == "level" && react != nullptr)
                std::exchange(react, nullptr)();
        }
        juce::ValueTree tree{IDs::sharedStorage};
        std::function<void()> react;
    };
    bool reacted = false;
    struct Late
    {
        explicit Late(const juce::File& f, const juce::String& lock, std::function<void()> react)
            : reacting(std::move(react)), storage(reacting.tree),
              synchronizer(storage, f, key, lock, [](const juce::String&, const juce::String&)
                           { return kelvane::GenericErrorHandler::Closer(); })
        {
        }
        Reacting reacting;
        kelvane::ValueTreeSharedStorage storage;
        kelvane::GenericValueTreeFileSynchronizer synchronizer;
    };
    Late late{file, lockName,
              [&]
              {
                  reacted = true;
                  first.storage.setPluginVersion("reacted");
              }};
    ASSERT_TRUE(reacted);
    EXPECT_EQ(late.storage.currentVisualizer(), Visualizer::level);

    EXPECT_TRUE(pumpUntil([&] { return storedTree(file)[IDs::pluginVersion].toString() == "reacted"; }))
        << storedTree(file).toXmlString();
    EXPECT_TRUE(pumpUntil([&] { return late.storage.pluginVersion() == "reacted"; }));
    EXPECT_EQ(first.storage.pluginVersion(), "reacted");
}

TEST_F(SynchronizerTest, FolderThatCannotBeCreatedReportsOnEverySaveOnly)
{
    const auto blocker = folder / "blocker";
    ASSERT_TRUE(blocker.replaceWithText("not a folder"));
    const auto unreachable = blocker.getChildFile("Kelvane/x.settings");
    Instance instance{unreachable, lockName};
    EXPECT_TRUE(instance.boxes.empty());

    instance.storage.setCurrentVisualizer(Visualizer::level);
    instance.storage.setPluginVersion("2");
    ASSERT_EQ(instance.boxes.size(), 2u);
    for (const auto& box : instance.boxes)
    {
        EXPECT_TRUE(box.startsWith("Error|Failed to save the plugin data.\r\n[ErrorCode]: Failed to create "
                                   "directories.\r\n[Info]: "))
            << box;
        EXPECT_GT(box.length(), 90);
    }
    EXPECT_EQ(blocker.loadFileAsString(), "not a folder");
}

TEST_F(SynchronizerTest, DamagedFilesAreIgnoredAndTheTreeKeepsItsContent)
{
    juce::MemoryBlock good;
    store(file, storageWith("level", "1"));
    file.loadFileAsData(good);
    juce::MemoryBlock otherKey;
    {
        const auto other = folder / "other";
        store(other, storageWith("soundField", "9"), "zzzzzzzz");
        other.loadFileAsData(otherKey);
    }
    juce::MemoryBlock noise(777);
    juce::Random(7).fillBitsRandomly(noise.getData(), noise.getSize());

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        {"random bytes", noise},
        {"another key", otherKey},
        {"truncated", juce::MemoryBlock(good.getData(), good.getSize() / 2)},
        {"empty", {}},
    };

    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE(name);
        // At start-up: defaults stay.
        ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
        {
            Instance fresh{file, lockName};
            EXPECT_EQ(fresh.storage.currentVisualizer(), Visualizer::soundField);
            EXPECT_TRUE(fresh.boxes.empty());
        }

        // While running: the last good content stays. The read that the notice
        // of the change runs, done here at once rather than whenever it comes.
        ASSERT_TRUE(file.replaceWithData(good.getData(), good.getSize()));
        Instance running{file, lockName};
        ASSERT_EQ(running.storage.currentVisualizer(), Visualizer::level);
        ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
        running.synchronizer.updateValueTreeIfNeeded();
        pumpPending();
        EXPECT_EQ(running.storage.currentVisualizer(), Visualizer::level);
        EXPECT_EQ(running.storage.pluginVersion(), "1");
        EXPECT_TRUE(running.boxes.empty());
    }
}

TEST_F(SynchronizerTest, HandlersAreCalledLastRegisteredFirstAndOnlyOnce)
{
    file.createDirectory();
    juce::ValueTree tree{IDs::sharedStorage};
    kelvane::ValueTreeSharedStorage storage{tree};
    kelvane::ValueTreeFileSynchronizer synchronizer{storage, file, key, lockName};

    std::vector<juce::String> order;
    struct Named : kelvane::ValueTreeFileSynchronizer::IErrorHandler
    {
        Named(juce::String n, std::vector<juce::String>& o) : name(std::move(n)), order(o) {}
        void fileLoadError(const ErrorInfo&) override
        {
            order.push_back(name);
            if (onCall)
                onCall();
        }
        void fileSaveError(const ErrorInfo&) override {}
        juce::String name;
        std::vector<juce::String>& order;
        std::function<void()> onCall;
    } first{"first", order}, second{"second", order};

    synchronizer.addErrorHandler(&first);
    synchronizer.addErrorHandler(&second);
    synchronizer.addErrorHandler(&first);
    synchronizer.updateValueTreeIfNeeded();
    EXPECT_EQ(order, (std::vector<juce::String>{"second", "first"}));

    // A handler removed while the handlers are being called is not called:
    // in the next failing spell, as a spell is told once.
    ASSERT_TRUE(file.deleteRecursively());
    synchronizer.updateValueTreeIfNeeded();
    ASSERT_TRUE(file.createDirectory());
    order.clear();
    second.onCall = [&] { synchronizer.removeErrorHandler(&first); };
    synchronizer.updateValueTreeIfNeeded();
    EXPECT_EQ(order, (std::vector<juce::String>{"second"}));
    synchronizer.removeErrorHandler(&second);
}

TEST_F(SynchronizerTest, SaveRefusedForPermissionsKeepsThePreviousFile)
{
    // Root may write anywhere, so the save runs in a process that gives up
    // root first; the folder and the file are only writable by their owner.
    store(file, storageWith("level", "1"));
    juce::MemoryBlock before;
    file.loadFileAsData(before);
    ASSERT_EQ(::chmod(file.getParentDirectory().getFullPathName().toRawUTF8(), 0555), 0);
    ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0444), 0);

    kelvane::test::PeerProcess peer({"save-unprivileged", file.getFullPathName()});
    ASSERT_TRUE(peer.isStarted());
    ASSERT_TRUE(peer.waitForExit().has_value()) << peer.getOutput();
    EXPECT_TRUE(peer.getOutput().contains("code 4")) << peer.getOutput();

    juce::MemoryBlock after;
    file.loadFileAsData(after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    ::chmod(file.getParentDirectory().getFullPathName().toRawUTF8(), 0755);
}

TEST_F(SynchronizerTest, AChangeInAnotherProcessReachesThisTreeAndBack)
{
    Instance here{file, lockName};
    here.storage.setPluginVersion("1.14.5");

    kelvane::test::PeerProcess peer({"follow", file.getFullPathName(), key, lockName});
    ASSERT_TRUE(peer.waitFor("ready soundField")) << peer.getOutput();

    // Here to there: the other process follows and does not write again.
    here.storage.setCurrentVisualizer(Visualizer::level);
    const auto identity = file.getFileIdentifier();
    // A second write would come from the change that printed this line.
    ASSERT_TRUE(peer.waitFor("visualizer level")) << peer.getOutput();
    EXPECT_EQ(file.getFileIdentifier(), identity);

    // There to here, from a process that changes its tree after start-up.
    kelvane::test::PeerProcess changer({"follow", file.getFullPathName(), key, lockName, "soundField"});
    ASSERT_TRUE(pumpUntil([&] { return here.storage.currentVisualizer() == Visualizer::soundField; }))
        << changer.getOutput();
    ASSERT_TRUE(peer.waitFor("visualizer soundField")) << peer.getOutput();
    EXPECT_EQ(here.storage.pluginVersion(), "1.14.5");
    EXPECT_FALSE(peer.getOutput().contains("error"));
}

TEST_F(SynchronizerTest, ConcurrentWritersNeverLeaveAHalfWrittenFile)
{
    kelvane::test::PeerProcess one({"hammer", file.getFullPathName(), key, lockName, "15", "one-"});
    kelvane::test::PeerProcess two({"hammer", file.getFullPathName(), key, lockName, "15", "two-"});
    Instance here{file, lockName};

    kelvane::SharedInterProcessLock lock{lockName};
    int reads = 0;
    const auto everyReadIsWhole = [&]
    {
        for (bool locked : {true, false})
        {
            std::unique_ptr<kelvane::SharedInterProcessLock::ScopedLock> held;
            if (locked)
                held = std::make_unique<kelvane::SharedInterProcessLock::ScopedLock>(lock);
            if (!file.exists())
                continue;
            const auto tree = storedTree(file);
            ++reads;
            if (!tree.hasType(IDs::sharedStorage) || tree[IDs::pluginVersion].toString().length() < 40000)
                return false;
        }
        return true;
    };

    bool whole = true;
    pumpUntil(
        [&]
        {
            whole = whole && everyReadIsWhole();
            return !whole || (one.getOutput().contains("done") && two.getOutput().contains("done"));
        },
        120000ms);

    EXPECT_TRUE(whole);
    EXPECT_TRUE(one.getOutput().contains("done")) << one.getOutput();
    EXPECT_TRUE(two.getOutput().contains("done")) << two.getOutput();
    EXPECT_FALSE((one.getOutput() + two.getOutput()).contains("error"));
    EXPECT_GT(reads, 0);

    // Whoever wrote last, this instance ends with what the file holds.
    ASSERT_TRUE(pumpUntil([&] { return here.tree.isEquivalentTo(storedTree(file)); }))
        << "this instance holds version " << here.tree[IDs::pluginVersion].toString().substring(0, 8)
        << "..., the file " << storedTree(file)[IDs::pluginVersion].toString().substring(0, 8) << "...; "
        << here.boxes.size() << " messages, " << here.changes.calls << " changes";
}

TEST_F(SynchronizerTest, TheLockSerialisesWritersInSeparateProcesses)
{
    const auto log = folder / "lock.log";
    kelvane::test::PeerProcess one({"lock-log", lockName, log.getFullPathName(), "30"});
    kelvane::test::PeerProcess two({"lock-log", lockName, log.getFullPathName(), "30"});
    ASSERT_TRUE(one.waitFor("done", 120000ms)) << one.getOutput();
    ASSERT_TRUE(two.waitFor("done", 120000ms)) << two.getOutput();

    juce::StringArray lines;
    lines.addLines(log.loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_EQ(lines.size(), 120);
    for (int i = 0; i < lines.size(); i += 2)
    {
        ASSERT_TRUE(lines[i].startsWith("enter ")) << i;
        ASSERT_EQ(lines[i + 1], "exit " + lines[i].fromFirstOccurrenceOf(" ", false, false)) << i;
    }
}

// The name of the temporary file that a save of the target writes, seen by a
// rename that fails.
juce::String temporaryNameOfASave(const juce::File& target)
{
    static juce::String seen;
    struct RenameStandIn
    {
        RenameStandIn()
        {
            kelvane::FileIOUtils::renameFunction = [](const char* from, const char*)
            {
                seen = juce::File(juce::CharPointer_UTF8(from)).getFileName();
                errno = EXDEV;
                return -1;
            };
        }
        ~RenameStandIn() { kelvane::FileIOUtils::renameFunction = nullptr; }
    };
    seen.clear();
    const RenameStandIn standIn;
    kelvane::ValueTreeUtils::saveValueTree(target, storageWith("level", "1"), {});
    return seen;
}

// What saves killed between making their temporary file and the rename left
// beside the settings file (through a link: beside the file it ends at) goes
// at the next save: the user's own regular files of a name that a save
// writes, unchanged for a minute. A younger one, as a save in progress
// elsewhere has, one changed at a time still to come (a clock set back),
// another user's, a link, a folder, and the user's files of like names that
// no save writes (other digits, upper case, other names or extensions) stay.
TEST_F(SynchronizerTest, WhatKilledSavesLeftBesideTheFileGoesAtTheNextSave)
{
    enum class Kind
    {
        mine,
        others,
        link,
        directory
    };
    struct Entry
    {
        juce::String name;
        Kind kind;
        // Seconds since it last changed.
        int age;
        bool goes;
    };
    const auto name = [](const char* number, const char* extension = ".settings")
    { return juce::String("Lumbrell Standard_temp") + number + extension; };
    std::vector<Entry> entries = {
        {name("fffffffffa1b2c3d"), Kind::mine, 120, true},
        {name("00000000001f3a9c"), Kind::mine, 61, true},
        {name("0123456789abcdef"), Kind::mine, 50, false},
        {name("0123456789abcde0"), Kind::mine, 0, false},
        {name("0123456789abcde1"), Kind::mine, -3600, false},
        {name("0123456789abcde2"), Kind::others, 120, false},
        {name("0123456789abcde3"), Kind::link, 120, false},
        {name("0123456789abcde4"), Kind::directory, 120, false},
        {name("FFFFFFFFFA1B2C3D"), Kind::mine, 120, false},
        {name("CAFE"), Kind::mine, 120, false},
        {name("1"), Kind::mine, 120, false},
        {name("1f3a9c0e"), Kind::mine, 120, false},
        {name("0fffffffffa1b2c3d"), Kind::mine, 120, false},
        {name("ffffffffa1b2c3d"), Kind::mine, 120, false},
        {name("xyzxyzxyzxyzxyzx"), Kind::mine, 120, false},
        {name(""), Kind::mine, 120, false},
        {name("fffffffffa1b2c3e", ".settings.bak"), Kind::mine, 120, false},
        {name("fffffffffa1b2c3f", ".settingz"), Kind::mine, 120, false},
        {"Other_tempfffffffffa1b2c3d.settings", Kind::mine, 120, false},
    };
    const bool root = ::geteuid() == 0;
    const auto path = [](const juce::File& f) { return f.getFullPathName().toRawUTF8(); };

    for (const bool linked : {false, true})
    {
        SCOPED_TRACE(linked ? "through a link" : "beside the file");
        const auto own = (folder / (linked ? "linked" : "plain")).getChildFile(file.getFileName());
        ASSERT_TRUE(own.getParentDirectory().createDirectory());
        auto target = own;
        if (linked)
        {
            target = (folder / "dotfiles").getChildFile(file.getFileName());
            ASSERT_TRUE(target.getParentDirectory().createDirectory());
            ASSERT_EQ(::symlink(path(target), path(own)), 0);
        }
        store(target, storageWith("soundField", "1"));

        // What saves killed before their rename leave, by the names they
        // wrote: enough of them that the random number likely starts with a
        // 0 in one.
        auto all = entries;
        for (int save = 0; save < 64; ++save)
        {
            const auto written = temporaryNameOfASave(own);
            ASSERT_TRUE(written.startsWith("Lumbrell Standard_temp")) << written;
            all.push_back({written, Kind::mine, 120, true});
        }

        const auto beside = target.getParentDirectory();
        // What the link points at: an old regular file of the user's, which
        // a link followed would pass for a left temporary file.
        const auto pointedAt = beside.getChildFile("elsewhere");
        ASSERT_TRUE(pointedAt.replaceWithText("the user's"));
        const timespec old{::time(nullptr) - 120, 0};
        const timespec oldTimes[] = {old, old};
        ASSERT_EQ(::utimensat(AT_FDCWD, path(pointedAt), oldTimes, 0), 0);
        for (const auto& entry : all)
        {
            const auto made = beside.getChildFile(entry.name);
            if (entry.kind == Kind::others && !root)
            {
                kelvane::test::skipRow(entry.name, "only root can make a file of another user");
                continue;
            }
            if (entry.kind == Kind::link)
            {
                ASSERT_EQ(::symlink("elsewhere", path(made)), 0);
            }
            else if (entry.kind == Kind::directory)
            {
                ASSERT_TRUE(made.createDirectory());
            }
            else
            {
                ASSERT_TRUE(made.replaceWithText("left"));
            }
            if (entry.kind == Kind::others)
            {
                ASSERT_EQ(::chown(path(made), 65534, 65534), 0);
            }
            if (entry.age != 0)
            {
                const timespec then{::time(nullptr) - entry.age, 0};
                const timespec times[] = {then, then};
                ASSERT_EQ(::utimensat(AT_FDCWD, path(made), times, AT_SYMLINK_NOFOLLOW), 0);
            }
        }

        Instance instance{own, lockName};
        instance.storage.setPluginVersion("2");
        EXPECT_EQ(storedTree(own)[IDs::pluginVersion].toString(), "2");
        for (const auto& entry : all)
        {
            if (entry.kind == Kind::others && !root)
                continue;
            struct stat info{};
            EXPECT_EQ(::lstat(path(beside.getChildFile(entry.name)), &info) != 0, entry.goes) << entry.name;
        }
        EXPECT_TRUE(pointedAt.existsAsFile());
        EXPECT_TRUE(own.isSymbolicLink() == linked);
    }
}

// A process whose last instance closed owing a change that cannot be saved
// says at its end why: the file's own cause, not the lock's. It speaks of a
// lost change only when the user made one: the plug-in's own write of its
// version is none. When the file can be saved by then, the last attempt saves
// it and nothing is said.
TEST_F(SynchronizerTest, AProcessEndingOwingAChangeItCannotSaveLogsWhy)
{
    struct Case
    {
        const char* name;
        std::function<juce::File()> make;
        std::function<void()> mend;
        const char* cause;
    };
    const auto fifo = folder / "fifo/x.settings";
    const auto blocker = folder / "blocker";
    const Case cases[] = {
        {"a fifo in the file's place",
         [&]
         {
             EXPECT_TRUE(fifo.getParentDirectory().createDirectory());
             EXPECT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
             return fifo;
         },
         [&] { EXPECT_TRUE(fifo.deleteFile()); }, "Target exists but not a file."},
        {"a file in its folder's place",
         [&]
         {
             EXPECT_TRUE(blocker.replaceWithText("not a folder"));
             return blocker.getChildFile("Kelvane/x.settings");
         },
         [&] { EXPECT_TRUE(blocker.deleteFile()); }, "Failed to create directories. File exists"},
    };
    const auto ended = folder / "ended";
    for (const auto& [name, make, mend, cause] : cases)
    {
        for (const auto* const end : {"the user's change", "the plug-in's own write", "mended before the end"})
        {
            SCOPED_TRACE(juce::String(name) + ", " + end);
            const bool usersChange = juce::String(end) != "the plug-in's own write";
            const bool mended = juce::String(end) == "mended before the end";
            const auto unsaved = make();
            juce::StringArray args{"close-owing", unsaved.getFullPathName(), key, lockName, "closed owing", "300",
                                   usersChange ? "user" : "plugin"};
            if (mended)
                args.add(ended.getFullPathName());
            kelvane::test::PeerProcess peer(args);
            if (mended)
            {
                ASSERT_TRUE(peer.waitFor("closed")) << peer.getOutput();
                mend();
                ASSERT_TRUE(ended.replaceWithText("ended"));
            }
            EXPECT_EQ(peer.waitForExit(), std::optional<juce::uint32>(0)) << peer.getOutput();
            const auto output = peer.getOutput();
            const auto line =
                juce::String(usersChange ? "Settings: the last change of the settings could not be saved: "
                                         : "Settings: the settings file could not be brought up to date: ") +
                cause;
            EXPECT_EQ(output.contains(line), !mended) << output;
            EXPECT_EQ(output.fromFirstOccurrenceOf("closed", false, false).contains("Settings:"), !mended)
                << "nothing is said at the end when the last attempt saves: " << output;
            EXPECT_FALSE(output.contains("lock")) << output;
            EXPECT_EQ(output.contains("change"), usersChange && !mended) << output;
            if (mended)
            {
                EXPECT_EQ(storedTree(unsaved)[IDs::pluginVersion].toString(), "closed owing");
            }
            fifo.getParentDirectory().deleteRecursively();
            blocker.deleteRecursively();
            ended.deleteFile();
        }
    }
}

} // namespace
