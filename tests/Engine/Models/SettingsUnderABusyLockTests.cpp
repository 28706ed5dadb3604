#include "PeerProcess.h"
#include "SynchronizerTestSupport.h"
#include "support/MessageLoop.h"
#include "support/WatcherFaults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace
{

using kelvane::Visualizer;
using kelvane::test::Instance;
using kelvane::test::key;
using kelvane::test::pumpFor;
using kelvane::test::pumpUntil;
using kelvane::test::storageWith;
using kelvane::test::store;
using kelvane::test::storedTree;
using namespace std::chrono_literals;
namespace IDs = kelvane::IDs;

constexpr auto retryInterval = kelvane::ValueTreeFileSynchronizer::retryInterval;

using SynchronizerBusyLockTest = kelvane::test::SynchronizerTest;

enum class Holder
{
    thread, // of this process
    peer    // another process, the test program's hold mode
};

const char* describe(Holder holder)
{
    return holder == Holder::thread ? "held by a thread of this process" : "held by a peer process";
}

// Another writer that writes the visualiser given and the version "peer" (or,
// on a thread, nothing when no visualiser is given) under the settings lock,
// then hangs while it holds the lock, until released. A rescue ends the hang
// after a while, so that a test whose instances wait for ever still ends.
class HungWriter
{
public:
    HungWriter(Holder holder, const juce::File& file, const juce::String& lockName,
               const juce::String& visualizer, std::chrono::seconds rescueAfter = 120s)
    {
        if (holder == Holder::peer)
            peer = std::make_unique<kelvane::test::PeerProcess>(
                juce::StringArray{"hold", file.getFullPathName(), key, lockName, visualizer});
        else
            holderThread = std::thread(
                [this, file, lockName, visualizer]
                {
                    kelvane::SharedInterProcessLock lock{lockName};
                    lock.enter();
                    if (visualizer.isNotEmpty())
                        kelvane::ValueTreeUtils::saveValueTree(
                            file, storageWith(visualizer, "peer"),
                            {std::make_shared<kelvane::FileIOUtils::BlowFishEncryptionTranslator>(key)});
                    holding = true;
                    {
                        std::unique_lock<std::mutex> hold(mutex);
                        letGo.wait(hold, [this] { return released; });
                    }
                    lock.exit();
                });

        watchdog = std::thread(
            [this, rescueAfter]
            {
                std::unique_lock<std::mutex> hold(mutex);
                if (letGo.wait_for(hold, rescueAfter, [this] { return released; }))
                    return;
                hold.unlock();
                rescued = true;
                release();
            });
    }

    ~HungWriter()
    {
        release();
        watchdog.join();
        if (holderThread.joinable())
            holderThread.join();
    }

    // Runs the message loop until the writer holds the lock, its write done.
    bool waitUntilHolding()
    {
        return peer != nullptr ? peer->waitFor("holding") : pumpUntil([this] { return holding.load(); });
    }

    // From any thread.
    void release()
    {
        {
            const std::lock_guard<std::mutex> guard(mutex);
            if (released)
                return;
            released = true;
        }
        letGo.notify_all();
        if (peer != nullptr)
            peer->end();
    }

    std::atomic<bool> rescued{false};

private:
    std::mutex mutex;
    std::condition_variable letGo;
    bool released = false;
    std::atomic<bool> holding{false};
    std::unique_ptr<kelvane::test::PeerProcess> peer;
    std::thread holderThread;
    std::thread watchdog;
};

int linesAboutTheLock(kelvane::test::LogCapture& log)
{
    int count = 0;
    for (const auto& line : log.lines())
        count += line.contains("settings lock") ? 1 : 0;
    return count;
}

// How long a message posted to the message thread waits until it is handled,
// while this (the message) thread does the given work and then runs its loop.
std::chrono::milliseconds delayOfAPostedMessage(const std::function<void()>& meanwhile = {})
{
    const auto posted = std::chrono::steady_clock::now();
    const auto handled = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    juce::MessageManager::callAsync([handled] { *handled = std::chrono::steady_clock::now(); });
    if (meanwhile)
        meanwhile();
    if (!pumpUntil([&] { return handled->has_value(); }, 300s))
        return std::chrono::hours(1);
    return std::chrono::duration_cast<std::chrono::milliseconds>(**handled - posted);
}

bool allFollowTheFile(const std::vector<std::unique_ptr<Instance>>& instances, const juce::File& file)
{
    const auto stored = storedTree(file);
    for (const auto& instance : instances)
        if (instance != nullptr && !instance->tree.isEquivalentTo(stored))
            return false;
    return true;
}

// A user's settings file holds "level". An instance that starts while the lock
// is busy cannot read it; it stores its version as the processor does. Neither
// its defaults nor the version may go over the file before it has read it.
TEST_F(SynchronizerBusyLockTest, AnInstanceStartingWhileTheLockIsHeldKeepsTheUsersSettings)
{
    for (const auto holder : {Holder::thread, Holder::peer})
    {
        SCOPED_TRACE(describe(holder));
        store(file, storageWith("level", "1.0"));
        std::vector<std::unique_ptr<Instance>> instances;
        instances.push_back(std::make_unique<Instance>(file, lockName));
        ASSERT_EQ(instances[0]->storage.currentVisualizer(), Visualizer::level);

        HungWriter writer(holder, file, lockName, "level");
        ASSERT_TRUE(writer.waitUntilHolding());
        for (int i = 0; i < 2; ++i)
        {
            instances.push_back(std::make_unique<Instance>(file, lockName));
            instances.back()->storage.setPluginVersion("1.14.5");
        }
        // Rounds that find the lock busy write nothing.
        pumpFor(retryInterval * 2);
        EXPECT_EQ(storedTree(file)[IDs::currentVisualizer].toString(), "level");
        EXPECT_NE(storedTree(file)[IDs::pluginVersion].toString(), "1.14.5");

        writer.release();
        EXPECT_TRUE(pumpUntil([&] { return storedTree(file)[IDs::pluginVersion].toString() == "1.14.5"; }));
        EXPECT_TRUE(pumpUntil([&] { return allFollowTheFile(instances, file); }));
        EXPECT_EQ(storedTree(file)[IDs::currentVisualizer].toString(), "level");
        for (const auto& instance : instances)
        {
            EXPECT_EQ(instance->storage.currentVisualizer(), Visualizer::level);
            EXPECT_TRUE(instance->boxes.empty());
        }
        EXPECT_FALSE(writer.rescued.load());
    }
}

// Each writer changes one property before it hears of the other's write.
TEST_F(SynchronizerBusyLockTest, TwoWritersOfDifferentPropertiesBothEndUpInTheFile)
{
    struct Case
    {
        const char* name;
        std::optional<Holder> holder;
    };
    const Case cases[] = {
        {"two instances of this process", std::nullopt},
        {"two instances of this process, the lock held by a thread meanwhile", Holder::thread},
        {"an instance of this process and a peer holding the lock", Holder::peer},
    };

    for (const auto& [name, holder] : cases)
    {
        SCOPED_TRACE(name);
        store(file, storageWith("soundField", "start"));
        std::vector<std::unique_ptr<Instance>> instances;
        instances.push_back(std::make_unique<Instance>(file, lockName));
        instances.push_back(std::make_unique<Instance>(file, lockName));
        auto& first = *instances[0];
        auto& second = *instances[1];

        // The peer's write is its change of the visualiser.
        const bool peerChangesTheVisualizer = holder == Holder::peer;
        std::optional<HungWriter> writer;
        if (holder)
        {
            writer.emplace(*holder, file, lockName, peerChangesTheVisualizer ? "level" : "");
            ASSERT_TRUE(writer->waitUntilHolding());
        }

        if (!peerChangesTheVisualizer)
            first.storage.setCurrentVisualizer(Visualizer::level);
        second.storage.setPluginVersion("mine");

        if (writer)
            writer->release();
        EXPECT_TRUE(pumpUntil(
            [&]
            {
                const auto stored = storedTree(file);
                return stored[IDs::currentVisualizer].toString() == "level" &&
                       stored[IDs::pluginVersion].toString() == "mine";
            }))
            << storedTree(file).toXmlString();
        EXPECT_TRUE(pumpUntil([&] { return allFollowTheFile(instances, file); }));
        EXPECT_TRUE(!writer || !writer->rescued.load());
    }
}

// Two instances of this process change the same property while the lock is
// busy, the later-joined one first; or the earlier one changes it first and
// closes, so its change is written for it; or both close, the newer change's
// instance first, so the older change is handed over after the newer one.
// The later change wins.
TEST_F(SynchronizerBusyLockTest, ChangesOfOnePropertyInOneBusySpellAreWrittenInTheOrderMade)
{
    enum class Closed
    {
        none,
        older,
        newerThenOlder
    };
    const std::pair<Closed, const char*> rows[] = {
        {Closed::none, "both instances open"},
        {Closed::older, "the older change's instance closed"},
        {Closed::newerThenOlder, "both closed, the newer change's instance first"},
    };
    for (const auto& [closed, name] : rows)
    {
        SCOPED_TRACE(name);
        store(file, storageWith("soundField", "start"));
        std::vector<std::unique_ptr<Instance>> instances;
        instances.push_back(std::make_unique<Instance>(file, lockName));
        instances.push_back(std::make_unique<Instance>(file, lockName));

        HungWriter writer(Holder::thread, file, lockName, "");
        ASSERT_TRUE(writer.waitUntilHolding());
        switch (closed)
        {
        case Closed::none:
            instances[1]->storage.setPluginVersion("older");
            instances[0]->storage.setPluginVersion("newer");
            break;
        case Closed::older:
            instances[0]->storage.setPluginVersion("older");
            instances[0].reset();
            instances[1]->storage.setPluginVersion("newer");
            break;
        case Closed::newerThenOlder:
            instances[0]->storage.setPluginVersion("older");
            instances[1]->storage.setPluginVersion("newer");
            instances[1].reset();
            instances[0].reset();
            break;
        }

        writer.release();
        EXPECT_TRUE(pumpUntil([&] { return storedTree(file)[IDs::pluginVersion].toString() != "start"; }));
        EXPECT_TRUE(pumpUntil([&] { return allFollowTheFile(instances, file); }));
        EXPECT_EQ(storedTree(file)[IDs::pluginVersion].toString(), "newer");
        EXPECT_FALSE(writer.rescued.load());
    }
}

// One file's retry is due later than another's read, which the timer makes
// first: the timer wakes again for the later one, whose change is written
// once its lock is free, with no further call.
TEST_F(SynchronizerBusyLockTest, ARetryDueAfterAnotherFilesRoundIsStillMade)
{
    const auto otherFile = kelvane::SettingsFile::locate("Lumbrell Other", folder / "base");
    const auto otherLock = kelvane::test::uniqueLockName();
    store(file, storageWith("soundField", "start"));
    store(otherFile, storageWith("soundField", "start"));
    {
        Instance owing{file, lockName};
        Instance reading{otherFile, otherLock};

        HungWriter writer(Holder::thread, file, lockName, "");
        ASSERT_TRUE(writer.waitUntilHolding());
        // Owed, its retry due one interval after its wait gave up.
        owing.storage.setPluginVersion("owed");
        // The other file's read is due at once and made first.
        store(otherFile, storageWith("level", "start"));
        ASSERT_TRUE(pumpUntil([&] { return reading.storage.currentVisualizer() == Visualizer::level; }));

        writer.release();
        EXPECT_TRUE(pumpUntil([&] { return storedTree(file)[IDs::pluginVersion].toString() == "owed"; }));
        EXPECT_FALSE(writer.rescued.load());
    }
    kelvane::SharedInterProcessLock::getFile(otherLock).deleteFile();
}

// A change made while the lock is busy is owed. Whatever the file holds by
// the time it can be written, the change wins there and in every tree: also
// when the file is read again first, and when its instance has closed.
TEST_F(SynchronizerBusyLockTest, AChangeOwedWhileTheLockIsBusyWinsInTheFileAndTheTrees)
{
    for (const bool closed : {false, true})
    {
        SCOPED_TRACE(closed ? "its instance closed before the lock was free"
                            : "the file read again before the lock was free");
        store(file, storageWith("soundField", "start"));
        std::vector<std::unique_ptr<Instance>> instances;
        instances.push_back(std::make_unique<Instance>(file, lockName));
        instances.push_back(std::make_unique<Instance>(file, lockName));

        HungWriter writer(Holder::thread, file, lockName, "");
        ASSERT_TRUE(writer.waitUntilHolding());
        instances[0]->storage.setPluginVersion("mine");
        // Another writer's change of the same property and of another, made
        // under the lock: every instance hears of it and owes a read.
        store(file, storageWith("level", "theirs"));
        pumpFor(retryInterval * 2);
        EXPECT_EQ(instances[0]->storage.pluginVersion(), "mine");
        if (closed)
            instances[0].reset();

        writer.release();
        EXPECT_TRUE(pumpUntil([&] { return storedTree(file)[IDs::pluginVersion].toString() == "mine"; }))
            << storedTree(file).toXmlString();
        EXPECT_EQ(storedTree(file)[IDs::currentVisualizer].toString(), "level");
        EXPECT_TRUE(pumpUntil([&] { return allFollowTheFile(instances, file); }));
        EXPECT_FALSE(writer.rescued.load());
    }
}

// Two processes' file work (here two workers of this process that reach the
// file by two paths, each with its own hold of the lock, as two processes
// have) change the same property while one of them cannot write: the change
// made later wins, whichever lands last; the older one, landing last, leaves
// the file unwritten.
TEST_F(SynchronizerBusyLockTest, OfTwoChangesOfOnePropertyInTwoProcessesTheLaterOneWins)
{
    const auto inodeOf = [this]
    {
        struct stat info{};
        ::stat(file.getFullPathName().toRawUTF8(), &info);
        return info.st_ino;
    };
    const auto alias = folder / "alias";
    ASSERT_TRUE((folder / "base").createSymbolicLink(alias, true));
    const auto elsewhere = kelvane::SettingsFile::locate("Lumbrell Standard", alias);

    for (const bool owedIsOlder : {true, false})
    {
        SCOPED_TRACE(owedIsOlder ? "the owed change is the older one" : "the owed change is the later one");
        store(file, storageWith("soundField", "start"));
        std::vector<std::unique_ptr<Instance>> instances;
        instances.push_back(std::make_unique<Instance>(file, lockName));
        instances.push_back(std::make_unique<Instance>(elsewhere, lockName));
        auto& here = *instances[0];
        auto& there = *instances[1];

        HungWriter writer(Holder::thread, file, lockName, "");
        ASSERT_TRUE(writer.waitUntilHolding());
        ino_t laterWritten = 0;
        if (owedIsOlder)
        {
            // Owed here; there, the later change is written as soon as the
            // lock is free, before this process tries again.
            here.storage.setPluginVersion("older");
            writer.release();
            there.storage.setPluginVersion("later");
            EXPECT_EQ(storedTree(file)[IDs::pluginVersion].toString(), "later");
            laterWritten = inodeOf();
        }
        else
        {
            // Both owed; the older one lands first.
            there.storage.setPluginVersion("older");
            here.storage.setPluginVersion("later");
            writer.release();
        }

        EXPECT_TRUE(pumpUntil(
            [&]
            {
                return allFollowTheFile(instances, file) &&
                       storedTree(file)[IDs::pluginVersion].toString() != "start";
            }))
            << storedTree(file).toXmlString();
        pumpFor(retryInterval * 2);
        EXPECT_EQ(storedTree(file)[IDs::pluginVersion].toString(), "later");
        EXPECT_EQ(here.storage.pluginVersion(), "later");
        EXPECT_EQ(there.storage.pluginVersion(), "later");
        if (owedIsOlder)
        {
            EXPECT_EQ(inodeOf(), laterWritten) << "the older change was written over the file";
        }
        EXPECT_FALSE(writer.rescued.load());
    }

    // An owed change of the whole tree (a child added after the property's
    // change) that lands last keeps the later change made elsewhere too.
    {
        store(file, storageWith("soundField", "start"));
        Instance here{file, lockName};
        Instance there{elsewhere, lockName};
        HungWriter writer(Holder::thread, file, lockName, "");
        ASSERT_TRUE(writer.waitUntilHolding());
        here.storage.setPluginVersion("older");
        here.tree.appendChild(juce::ValueTree("aside"), nullptr);
        writer.release();
        there.storage.setPluginVersion("later");
        ASSERT_EQ(storedTree(file)[IDs::pluginVersion].toString(), "later");
        EXPECT_TRUE(pumpUntil([&] { return storedTree(file).getChildWithName("aside").isValid(); }));
        pumpFor(retryInterval * 2);
        EXPECT_EQ(storedTree(file)[IDs::pluginVersion].toString(), "later");
        EXPECT_EQ(here.storage.pluginVersion(), "later");
        EXPECT_EQ(there.storage.pluginVersion(), "later");
        EXPECT_FALSE(writer.rescued.load());
    }

    // A time still to come in the file (a clock set back since) keeps no
    // later change out.
    {
        auto future = storageWith("soundField", "from the future");
        future.appendChild(juce::ValueTree("changeTimes").setProperty(IDs::pluginVersion, "99999999999999999", nullptr),
                           nullptr);
        store(file, future);
        Instance instance{file, lockName};
        ASSERT_EQ(instance.storage.pluginVersion(), "from the future");
        instance.storage.setPluginVersion("now");
        EXPECT_EQ(storedTree(file)[IDs::pluginVersion].toString(), "now");
        EXPECT_EQ(instance.storage.pluginVersion(), "now");
    }

    // What an older version takes over from the file: the settings alone.
    const auto raw = kelvane::test::rawStoredTree(file);
    ASSERT_TRUE(raw.hasType(IDs::sharedStorage));
    EXPECT_TRUE(raw.getChildWithName("changeTimes").hasProperty(IDs::pluginVersion));
    juce::ValueTree older{IDs::sharedStorage};
    kelvane::ValueTreeSharedStorage olderStorage{older};
    olderStorage.replaceState(raw);
    EXPECT_EQ(olderStorage.pluginVersion(), "now");
    EXPECT_FALSE(older.hasProperty("changeTimes"));
    EXPECT_EQ(older.getNumChildren(), 0);
}

// The lock stays busy through several rounds of retries; the read that the
// writer's change made owed is done once it is free, with no further notice.
// The busy lock is logged once per spell, and once it was had, the next
// spell's first call waits for it again.
TEST_F(SynchronizerBusyLockTest, AReadOwedThroughManyBusyRoundsIsDoneOnceTheLockIsFree)
{
    for (const auto holder : {Holder::thread, Holder::peer})
    {
        SCOPED_TRACE(describe(holder));
        store(file, storageWith("soundField", "start"));
        Instance here{file, lockName};
        kelvane::test::LogCapture log;

        HungWriter writer(holder, file, lockName, "level");
        ASSERT_TRUE(writer.waitUntilHolding());
        ASSERT_TRUE(pumpUntil([&] { return linesAboutTheLock(log) > 0; }));
        pumpFor(retryInterval * 4);
        EXPECT_EQ(here.storage.currentVisualizer(), Visualizer::soundField);

        writer.release();
        EXPECT_TRUE(pumpUntil([&] { return here.storage.pluginVersion() == "peer"; }));
        EXPECT_EQ(here.storage.currentVisualizer(), Visualizer::level);
        EXPECT_EQ(linesAboutTheLock(log), 1) << "said once";
        EXPECT_FALSE(writer.rescued.load());

        // A second busy spell is said again.
        HungWriter again(holder, file, lockName, "soundField");
        ASSERT_TRUE(again.waitUntilHolding());
        EXPECT_TRUE(pumpUntil([&] { return linesAboutTheLock(log) == 2; })) << log.lines().joinIntoString("\n");
        again.release();
        EXPECT_TRUE(pumpUntil([&] { return here.storage.currentVisualizer() == Visualizer::soundField; }));
        EXPECT_EQ(linesAboutTheLock(log), 2) << log.lines().joinIntoString("\n");
        EXPECT_FALSE(again.rescued.load());

        // The lock was had again: a change made in the next busy spell waits
        // for it a while again before it is left owed.
        HungWriter third(Holder::thread, file, lockName, "");
        ASSERT_TRUE(third.waitUntilHolding());
        const auto before = std::chrono::steady_clock::now();
        here.storage.setPluginVersion("mine");
        EXPECT_GE(std::chrono::steady_clock::now() - before, kelvane::ValueTreeFileSynchronizer::lockWait);
        third.release();
        EXPECT_TRUE(pumpUntil([&] { return storedTree(file)[IDs::pluginVersion].toString() == "mine"; }));
    }
}

// A session of many instances while a peer hangs holding the lock: notices,
// changes and closes cost the message thread at most one wait per round, so a
// message posted to it is handled within a second; nothing is lost.
TEST_F(SynchronizerBusyLockTest, AHungPeerLeavesTheMessageThreadLiveWith150Instances)
{
    constexpr int count = 150;
    store(file, storageWith("soundField", "start"));
    std::vector<std::unique_ptr<Instance>> instances;
    for (int i = 0; i < count; ++i)
        instances.push_back(std::make_unique<Instance>(file, lockName));
    kelvane::test::LogCapture log;

    HungWriter peer(Holder::peer, file, lockName, "level");
    ASSERT_TRUE(peer.waitUntilHolding());

    // From the peer's write, whose notices every instance hears, through
    // several rounds that find the lock busy.
    for (int measured = 0; measured < 4 || linesAboutTheLock(log) == 0; ++measured)
    {
        ASSERT_LT(measured, 100) << "the instances never heard of the peer's write";
        EXPECT_LT(delayOfAPostedMessage(), 1s) << "message " << measured;
        pumpFor(retryInterval / 2);
    }

    // Every instance changes the version, then two thirds of them close.
    EXPECT_LT(delayOfAPostedMessage(
                  [&]
                  {
                      for (int i = 0; i < count; ++i)
                          instances[static_cast<size_t>(i)]->storage.setPluginVersion("v" + juce::String(i));
                  }),
              1s);
    EXPECT_LT(delayOfAPostedMessage([&] { instances.erase(instances.begin() + count / 3, instances.end()); }),
              1s);
    EXPECT_EQ(storedTree(file)[IDs::pluginVersion].toString(), "peer");

    // The last change made here wins, the peer's visualiser stays.
    peer.release();
    EXPECT_TRUE(pumpUntil([&] { return storedTree(file)[IDs::pluginVersion].toString() == "v149"; }))
        << storedTree(file).toXmlString();
    EXPECT_EQ(storedTree(file)[IDs::currentVisualizer].toString(), "level");
    EXPECT_TRUE(pumpUntil([&] { return allFollowTheFile(instances, file); }));
    EXPECT_FALSE(peer.rescued.load());
}

// The last instance of a process closes owing a change while the lock is
// busy. The process writes the change once the lock is free; when it ends
// first, it makes one last attempt at shutdown, says that it failed, and
// leaves nothing running or allocated behind.
TEST_F(SynchronizerBusyLockTest, AProcessWhoseLastInstanceClosedOwingAChangeWritesItOrSaysSo)
{
    for (const bool freedInTime : {true, false})
    {
        SCOPED_TRACE(freedInTime ? "the lock freed while the process runs"
                                 : "the lock busy until the process ends");
        store(file, storageWith("level", "start"));
        HungWriter writer(Holder::thread, file, lockName, "");
        ASSERT_TRUE(writer.waitUntilHolding());
        kelvane::test::PeerProcess peer({"close-owing", file.getFullPathName(), key, lockName, "closed owing",
                                         freedInTime ? "3000" : "1000"});
        ASSERT_TRUE(peer.waitFor("closed")) << peer.getOutput();

        if (freedInTime)
        {
            pumpFor(retryInterval * 2);
            writer.release();
            EXPECT_TRUE(
                pumpUntil([&] { return storedTree(file)[IDs::pluginVersion].toString() == "closed owing"; }));
        }
        EXPECT_EQ(peer.waitForExit(), std::optional<juce::uint32>(0)) << peer.getOutput();
        const auto output = peer.getOutput();
        EXPECT_TRUE(output.contains("done")) << output;
        EXPECT_FALSE(output.contains("Sanitizer")) << output;
        EXPECT_EQ(output.contains("could not be saved"), !freedInTime) << output;
        EXPECT_EQ(storedTree(file)[IDs::pluginVersion].toString(), freedInTime ? "closed owing" : "start");
        EXPECT_EQ(storedTree(file)[IDs::currentVisualizer].toString(), "level");
        EXPECT_FALSE(writer.rescued.load());
    }
}

} // namespace
