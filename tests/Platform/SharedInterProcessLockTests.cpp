#include "Engine/Models/ModelTestSupport.h"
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

} // namespace
