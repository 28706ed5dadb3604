#include "Engine/Models/ModelTestSupport.h"
#include "Engine/Models/PeerProcess.h"
#include "Platform/SharedInterProcessLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

// Several lock objects of one name, each used by its own thread: at most one
// may be inside at any time, which a plain file lock does not give within a
// process.
TEST(SharedInterProcessLockTest, ObjectsOfOneNameExcludeEachOtherWithinTheProcess)
{
    const auto name = kelvane::test::uniqueLockName();
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                kelvane::SharedInterProcessLock lock(name);
                for (int i = 0; i < 50; ++i)
                {
                    const kelvane::SharedInterProcessLock::ScopedLock held(lock);
                    if (inside.fetch_add(1) != 0)
                        ++overlaps;
                    std::this_thread::yield();
                    inside.fetch_sub(1);
                }
            });
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(overlaps.load(), 0);
    juce::File("/var/tmp").getChildFile(name).deleteFile();
    juce::File("/tmp").getChildFile(name).deleteFile();
}

TEST(SharedInterProcessLockTest, ReentrantOnTheHoldingThreadAndReleasedAfterwards)
{
    const auto name = kelvane::test::uniqueLockName();
    kelvane::SharedInterProcessLock a(name);
    kelvane::SharedInterProcessLock b(name);
    {
        const kelvane::SharedInterProcessLock::ScopedLock outer(a);
        const kelvane::SharedInterProcessLock::ScopedLock inner(b);
    }

    std::atomic<bool> entered{false};
    std::thread([&] {
        const kelvane::SharedInterProcessLock::ScopedLock held(b);
        entered = true;
    }).join();
    EXPECT_TRUE(entered.load());
    juce::File("/var/tmp").getChildFile(name).deleteFile();
    juce::File("/tmp").getChildFile(name).deleteFile();
}

// A holder that does not let go, in this process or another: a bounded wait
// gives up, and succeeds once the holder has gone.
TEST(SharedInterProcessLockTest, ABoundedWaitGivesUpWhileAnotherHoldsTheLock)
{
    using namespace std::chrono_literals;
    const auto name = kelvane::test::uniqueLockName();
    kelvane::SharedInterProcessLock lock(name);

    {
        std::atomic<bool> held{false}, release{false};
        std::thread holder(
            [&]
            {
                kelvane::SharedInterProcessLock other(name);
                const kelvane::SharedInterProcessLock::ScopedLock scoped(other);
                held = true;
                while (!release)
                    std::this_thread::yield();
            });
        while (!held)
            std::this_thread::yield();
        EXPECT_FALSE(lock.tryEnter(50ms)) << "another thread of this process";
        release = true;
        holder.join();
    }

    {
        kelvane::test::TemporaryFolder folder;
        kelvane::test::PeerProcess peer({"hold", (folder / "x.settings").getFullPathName(), "abcdefgh", name, "level"});
        ASSERT_TRUE(peer.waitFor("holding")) << peer.getOutput();
        EXPECT_FALSE(lock.tryEnter(50ms)) << "another process";
        peer.end();
    }

    // The holder's end releases the lock; re-entrant once held.
    ASSERT_TRUE(lock.tryEnter(30000ms));
    EXPECT_TRUE(lock.tryEnter(0ms));
    lock.exit();
    lock.exit();
    juce::File("/var/tmp").getChildFile(name).deleteFile();
    juce::File("/tmp").getChildFile(name).deleteFile();
}

} // namespace
