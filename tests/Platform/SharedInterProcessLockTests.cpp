#include "Engine/Models/ModelTestSupport.h"
#include "Engine/Models/PeerProcess.h"
#include "Engine/Models/SynchronizerTestSupport.h"
#include "Platform/SharedInterProcessLock.h"
#include "support/WatcherFaults.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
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
    kelvane::SharedInterProcessLock::getFile(name).deleteFile();
}

// Re-entrant on the holding thread: the inner exit keeps the lock from other
// processes, the outer one lets it go.
TEST(SharedInterProcessLockTest, ReentrantOnTheHoldingThreadAndReleasedAfterwards)
{
    const auto name = kelvane::test::uniqueLockName();
    kelvane::SharedInterProcessLock a(name);
    kelvane::SharedInterProcessLock b(name);
    {
        const kelvane::SharedInterProcessLock::ScopedLock outer(a);
        {
            const kelvane::SharedInterProcessLock::ScopedLock inner(b);
        }
        kelvane::test::PeerProcess other(
            {"try", kelvane::SharedInterProcessLock::getTemporaryFolder().getFullPathName(), name, "100"},
            "LockPeer");
        ASSERT_TRUE(other.waitFor("entered")) << other.getOutput();
        EXPECT_TRUE(other.getOutput().contains("not entered")) << "another process, after the inner exit";
    }

    std::atomic<bool> entered{false};
    std::thread(
        [&]
        {
            const kelvane::SharedInterProcessLock::ScopedLock held(b);
            entered = true;
        })
        .join();
    EXPECT_TRUE(entered.load());
    kelvane::SharedInterProcessLock::getFile(name).deleteFile();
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
        kelvane::test::PeerProcess peer(
            {"hold", (folder / "x.settings").getFullPathName(), "abcdefgh", name, "level"});
        ASSERT_TRUE(peer.waitFor("holding")) << peer.getOutput();
        EXPECT_FALSE(lock.tryEnter(50ms)) << "another process";
        peer.end();
    }

    // The holder's end releases the lock; re-entrant once held.
    ASSERT_TRUE(lock.tryEnter(30000ms));
    EXPECT_TRUE(lock.tryEnter(0ms));
    lock.exit();
    lock.exit();
    kelvane::SharedInterProcessLock::getFile(name).deleteFile();
}

// The users' lock folders in a folder of the test's own, which every user may
// write to as to the temporary folder; the one before again afterwards.
class PrivateLockFolders
{
public:
    PrivateLockFolders()
    {
        ::chmod(folder.get().getFullPathName().toRawUTF8(), 01777);
        kelvane::SharedInterProcessLock::setTemporaryFolder(folder.get());
    }
    ~PrivateLockFolders() { kelvane::SharedInterProcessLock::setTemporaryFolder(before); }

    PrivateLockFolders(const PrivateLockFolders&) = delete;
    PrivateLockFolders& operator=(const PrivateLockFolders&) = delete;

    juce::File operator/(const juce::String& path) const { return folder / path; }
    juce::String path() const { return folder.get().getFullPathName(); }

private:
    const juce::File before = kelvane::SharedInterProcessLock::getTemporaryFolder();
    kelvane::test::TemporaryFolder folder;
};

// Another user ("nobody" and "daemon" by number): the tests run as root and
// stand in for them with files and processes of those ids.
constexpr uid_t nobody = 65534;
constexpr uid_t daemonUser = 1;

using kelvane::test::isRoot;
constexpr const char* onlyRoot = "it stands in for another user with files or processes of that user's id, "
                                 "which only root can make";

void makeFolder(const juce::File& folder, mode_t mode, uid_t owner)
{
    ASSERT_TRUE(folder.createDirectory().wasOk());
    ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), mode), 0);
    ASSERT_EQ(::chown(folder.getFullPathName().toRawUTF8(), owner, owner), 0);
}

void makeFile(const juce::File& file, mode_t mode, uid_t owner)
{
    ASSERT_TRUE(file.replaceWithText("planted"));
    ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), mode), 0);
    ASSERT_EQ(::chown(file.getFullPathName().toRawUTF8(), owner, owner), 0);
}

void makeLink(const juce::File& link, const juce::File& target)
{
    ASSERT_TRUE(target.createSymbolicLink(link, true));
}

// Something in the way of this user's lock file that this user did not make
// there: the lock is refused, never taken as held, the log says so once, and
// what was planted stays as it was. Once it is gone, the lock works.
TEST(SharedInterProcessLockTest, AnythingPlantedInTheUsersPlaceIsRefusedNeverTakenAsHeld)
{
    using namespace std::chrono_literals;
    struct Case
    {
        const char* name;
        std::function<void(const juce::File& userFolder, const juce::File& lockFile,
                           const juce::File& elsewhere)>
            plant;
        // It plants things of another user, which only root can.
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"the user's folder made by another user",
         [](const juce::File& folder, const juce::File&, const juce::File&) { makeFolder(folder, 0700, nobody); },
         true},
        // The user's own folder, with a mode that the lock would repair were
        // it in its place: the link is not followed to repair it.
        {"a link in place of the user's folder",
         [](const juce::File& folder, const juce::File&, const juce::File& elsewhere)
         {
             makeFolder(elsewhere, 0755, ::geteuid());
             makeLink(folder, elsewhere);
         }},
        {"a file in place of the user's folder",
         [](const juce::File& folder, const juce::File&, const juce::File&) { makeFile(folder, 0644, nobody); },
         true},
        {"another user's lock file, 0644",
         [](const juce::File& folder, const juce::File& file, const juce::File&)
         {
             makeFolder(folder, 0700, ::geteuid());
             makeFile(file, 0644, nobody);
         },
         true},
        {"another user's lock file, 0600",
         [](const juce::File& folder, const juce::File& file, const juce::File&)
         {
             makeFolder(folder, 0700, ::geteuid());
             makeFile(file, 0600, nobody);
         },
         true},
        {"a link in place of the lock file",
         [](const juce::File& folder, const juce::File& file, const juce::File& elsewhere)
         {
             makeFolder(folder, 0700, ::geteuid());
             makeFile(elsewhere, 0644, ::geteuid());
             makeLink(file, elsewhere);
         }},
        // Which carries that file's identity: taken through the link, it would
        // never be the file at the path.
        {"a link in place of the lock file, to another lock file of the user's",
         [](const juce::File& folder, const juce::File& file, const juce::File&)
         {
             const auto otherName = kelvane::test::uniqueLockName();
             kelvane::SharedInterProcessLock other(otherName);
             ASSERT_TRUE(other.tryEnter(std::chrono::milliseconds(1000)));
             other.exit();
             ASSERT_EQ(kelvane::SharedInterProcessLock::getFile(otherName).getParentDirectory(), folder);
             makeLink(file, kelvane::SharedInterProcessLock::getFile(otherName));
         }},
        {"a folder in place of the lock file",
         [](const juce::File& folder, const juce::File& file, const juce::File&)
         {
             makeFolder(folder, 0700, ::geteuid());
             makeFolder(file, 0700, nobody);
         },
         true},
        {"the user's own folder in place of the lock file",
         [](const juce::File& folder, const juce::File& file, const juce::File&)
         {
             makeFolder(folder, 0700, ::geteuid());
             makeFolder(file, 0700, ::geteuid());
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !isRoot())
        {
            kelvane::test::skipRow(c.name, onlyRoot);
            continue;
        }
        PrivateLockFolders folders;
        const auto name = kelvane::test::uniqueLockName();
        const auto lockFile = kelvane::SharedInterProcessLock::getFile(name);
        const auto userFolder = lockFile.getParentDirectory();
        ASSERT_EQ(userFolder.getParentDirectory(), folders / "");
        const auto elsewhere = folders / "elsewhere";
        c.plant(userFolder, lockFile, elsewhere);
        if (::testing::Test::HasFatalFailure())
            return;

        const auto before = [&]
        {
            juce::String listing;
            for (const auto& entry :
                 juce::RangedDirectoryIterator(folders / "", true, "*", juce::File::findFilesAndDirectories,
                                               juce::File::FollowSymlinks::no))
            {
                struct stat info
                {
                };
                ::lstat(entry.getFile().getFullPathName().toRawUTF8(), &info);
                listing << entry.getFile().getFullPathName() << " " << entry.getFileSize() << " "
                        << juce::String::toHexString(static_cast<int>(info.st_mode)) << "\n";
            }
            return listing;
        };
        const auto planted = before();

        {
            kelvane::test::LogCapture log;
            kelvane::SharedInterProcessLock lock(name);
            EXPECT_FALSE(lock.tryEnter(0ms));
            EXPECT_FALSE(lock.tryEnter(50ms));
            EXPECT_FALSE(lock.enter());
            {
                const kelvane::SharedInterProcessLock::ScopedLock scoped(lock);
                EXPECT_FALSE(scoped.isLocked());
            }
            EXPECT_EQ(log.lines().size(), 1) << log.lines().joinIntoString("\n");
            EXPECT_TRUE(log.lines()[0].contains(userFolder.getFullPathName())) << log.lines()[0];
        }
        EXPECT_EQ(before(), planted);

        // Nothing of the refused tries is held, in this thread or another.
        ASSERT_TRUE(userFolder.isSymbolicLink() ? userFolder.deleteFile()
                                                : userFolder.deleteRecursively(false));
        std::atomic<bool> entered{false};
        std::thread(
            [&]
            {
                kelvane::SharedInterProcessLock other(name);
                if (other.tryEnter(1000ms))
                {
                    entered = true;
                    other.exit();
                }
            })
            .join();
        EXPECT_TRUE(entered.load());
    }
}

// Two processes of one user exclude each other whatever another user left
// where the lock used to be, the shared temporary folder under the lock's
// name alone.
TEST(SharedInterProcessLockTest, TwoProcessesOfAUserExcludeEachOtherWhateverAnotherUserPlanted)
{
    if (!isRoot())
        GTEST_SKIP() << onlyRoot;
    struct Case
    {
        const char* name;
        std::function<void(const juce::File& formerPlace, const juce::File& elsewhere)> plant;
    };
    const Case cases[] = {
        {"nothing planted", [](const juce::File&, const juce::File&) {}},
        {"another user's file, 0644",
         [](const juce::File& former, const juce::File&) { makeFile(former, 0644, daemonUser); }},
        {"another user's file, 0600",
         [](const juce::File& former, const juce::File&) { makeFile(former, 0600, daemonUser); }},
        {"a link to a folder",
         [](const juce::File& former, const juce::File& elsewhere)
         {
             makeFolder(elsewhere, 0755, daemonUser);
             makeLink(former, elsewhere);
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PrivateLockFolders folders;
        const auto name = kelvane::test::uniqueLockName();
        // The lock's test stand-in for the temporary folder, which is where
        // the former place is too.
        const auto formerPlace = folders / name;
        c.plant(formerPlace, folders / "elsewhere");
        if (::testing::Test::HasFatalFailure())
            return;

        const auto user = juce::String(static_cast<int>(nobody));
        {
            kelvane::test::PeerProcess holder({"hold", folders.path(), name, user}, "LockPeer");
            ASSERT_TRUE(holder.waitFor("holding")) << holder.getOutput();

            kelvane::test::PeerProcess other({"try", folders.path(), name, "200", user}, "LockPeer");
            ASSERT_TRUE(other.waitFor("entered")) << other.getOutput();
            EXPECT_TRUE(other.getOutput().contains("not entered")) << other.getOutput();
        }

        // The holder has gone.
        kelvane::test::PeerProcess later({"try", folders.path(), name, "30000", user}, "LockPeer");
        ASSERT_TRUE(later.waitFor("entered")) << later.getOutput();
        EXPECT_FALSE(later.getOutput().contains("not entered")) << later.getOutput();
    }
}

// Another copy of the lock's code in this process (a host that loads both the
// plug-in's LV2 and its VST3) has a process-wide part of its own and locks the
// same file through a handle of its own: with a lock of the process, as the
// framework's lock does, or of the open file, as this one does. Whichever
// asks second is kept out until the first lets go.
TEST(SharedInterProcessLockTest, AnotherCopyOfTheLockInTheProcessIsKeptOut)
{
    using namespace std::chrono_literals;
    struct Row
    {
        const char* what;
        int command;
        bool otherFirst;
    };
    const Row rows[] = {
        {"the other copy locks for the process, first", F_SETLK, true},
        {"the other copy locks for the process, second", F_SETLK, false},
        {"the other copy locks the open file, first", F_OFD_SETLK, true},
        {"the other copy locks the open file, second", F_OFD_SETLK, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        PrivateLockFolders folders;
        const auto name = kelvane::test::uniqueLockName();
        kelvane::SharedInterProcessLock lock(name);
        ASSERT_TRUE(lock.tryEnter(1000ms));
        lock.exit();

        const int other = ::open(kelvane::SharedInterProcessLock::getFile(name).getFullPathName().toRawUTF8(),
                                 O_RDWR | O_CLOEXEC);
        ASSERT_GE(other, 0);
        const auto otherSets = [&](short type)
        {
            struct flock request
            {
            };
            request.l_type = type;
            request.l_whence = SEEK_SET;
            return ::fcntl(other, row.command, &request) == 0;
        };

        if (row.otherFirst)
        {
            ASSERT_TRUE(otherSets(F_WRLCK));
            const auto entered = lock.tryEnter(100ms);
            EXPECT_FALSE(entered);
            if (entered)
                lock.exit();
            otherSets(F_UNLCK);
            EXPECT_TRUE(lock.tryEnter(1000ms));
            lock.exit();
        }
        else
        {
            ASSERT_TRUE(lock.tryEnter(1000ms));
            EXPECT_FALSE(otherSets(F_WRLCK));
            lock.exit();
            EXPECT_TRUE(otherSets(F_WRLCK));
        }
        ::close(other);
    }
}

// A lock of a name of its own, held by a peer process until that is ended.
struct HeldByAPeer
{
    PrivateLockFolders folders;
    juce::String name = kelvane::test::uniqueLockName();
    kelvane::SharedInterProcessLock lock{name};
    kelvane::test::PeerProcess peer{{"hold", folders.path(), name}, "LockPeer"};
};

// A peer holds the lock; a bounded wait on one thread gives up. Once the
// peer has gone, another thread enters: the wait that gave up keeps nothing
// of the lock.
TEST(SharedInterProcessLockTest, AWaitThatGivesUpOnAPeerLeavesTheLockToOtherThreads)
{
    using namespace std::chrono_literals;
    HeldByAPeer held;
    ASSERT_TRUE(held.peer.waitFor("holding")) << held.peer.getOutput();
    auto& lock = held.lock;

    // The thread that gave up stays until the end: a new thread may be given
    // the id of one that has ended, and would then count as the holder.
    std::atomic<int> gaveUp{-1};
    std::atomic<bool> done{false};
    std::thread waiter(
        [&]
        {
            gaveUp = lock.tryEnter(50ms) ? 0 : 1;
            while (!done)
                std::this_thread::sleep_for(1ms);
        });
    while (gaveUp < 0)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(gaveUp.load(), 1);
    held.peer.end();

    bool entered = false;
    std::thread(
        [&]
        {
            entered = lock.tryEnter(10000ms);
            if (entered)
                lock.exit();
        })
        .join();
    done = true;
    waiter.join();
    EXPECT_TRUE(entered);
}

// A peer that lets go 300 ms into a wait of 5 s lets the waiter in: the
// wait for the file lock lasts as long as the wait asked for.
TEST(SharedInterProcessLockTest, APeerLettingGoDuringALongWaitLetsTheWaiterIn)
{
    using namespace std::chrono_literals;
    HeldByAPeer held;
    ASSERT_TRUE(held.peer.waitFor("holding")) << held.peer.getOutput();
    auto& lock = held.lock;
    std::thread ender(
        [&]
        {
            std::this_thread::sleep_for(300ms);
            held.peer.end();
        });
    const auto entered = lock.tryEnter(5000ms);
    ender.join();
    EXPECT_TRUE(entered);
    if (entered)
        lock.exit();
}

// The lock file removed or replaced while a peer holds it (a cleaner of the
// temporary folder, the user's rm, another program that puts a file there):
// nobody else gets in, neither another process nor this one, until the holder
// lets go; then the lock is the file at its path again, and keeps others out.
TEST(SharedInterProcessLockTest, ALockFileRemovedOrReplacedWhileHeldLetsNobodyElseIn)
{
    using namespace std::chrono_literals;
    struct Case
    {
        const char* name;
        std::function<void(const juce::File& lockFile)> change;
    };
    const Case cases[] = {
        {"removed", [](const juce::File& lockFile) { ASSERT_TRUE(lockFile.deleteFile()); }},
        {"removed, and an empty file made in its place",
         [](const juce::File& lockFile)
         {
             ASSERT_TRUE(lockFile.deleteFile());
             ASSERT_TRUE(lockFile.create().wasOk());
         }},
        {"replaced by a copy of itself",
         [](const juce::File& lockFile)
         {
             const auto copy = lockFile.getSiblingFile("copy");
             ASSERT_TRUE(lockFile.copyFileTo(copy));
             ASSERT_TRUE(copy.moveFileTo(lockFile));
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        HeldByAPeer held;
        ASSERT_TRUE(held.peer.waitFor("holding")) << held.peer.getOutput();
        const auto file = kelvane::SharedInterProcessLock::getFile(held.name);
        // A waiter that may be waiting on the file that goes.
        kelvane::test::PeerProcess waiter({"try", held.folders.path(), held.name, "60000"}, "LockPeer");
        ASSERT_TRUE(waiter.isStarted());
        c.change(file);
        if (HasFatalFailure())
            return;

        {
            kelvane::test::PeerProcess other({"try", held.folders.path(), held.name, "300"}, "LockPeer");
            ASSERT_TRUE(other.waitFor("entered")) << other.getOutput();
            EXPECT_TRUE(other.getOutput().contains("not entered")) << "another process";
        }
        const auto entered = held.lock.tryEnter(300ms);
        EXPECT_FALSE(entered) << "this process";
        if (entered)
            held.lock.exit();
        EXPECT_FALSE(waiter.getOutput().contains("entered")) << waiter.getOutput();

        held.peer.end();
        ASSERT_TRUE(waiter.waitFor("entered")) << waiter.getOutput();
        EXPECT_FALSE(waiter.getOutput().contains("not entered")) << waiter.getOutput();
        ASSERT_TRUE(waiter.waitForExit());

        ASSERT_TRUE(held.lock.tryEnter(30000ms));
        EXPECT_TRUE(file.existsAsFile());
        {
            kelvane::test::PeerProcess other({"try", held.folders.path(), held.name, "100"}, "LockPeer");
            ASSERT_TRUE(other.waitFor("entered")) << other.getOutput();
            EXPECT_TRUE(other.getOutput().contains("not entered")) << "the lock at the path is held";
        }
        held.lock.exit();
    }
}

// A lock file that nothing can be written to (a full disk): it is taken as it
// is, while nobody else can be in, and still keeps others out.
TEST(SharedInterProcessLockTest, ALockFileThatCannotBeWrittenStillExcludes)
{
    using namespace std::chrono_literals;
    PrivateLockFolders folders;
    const auto name = kelvane::test::uniqueLockName();
    const kelvane::test::FileSizeLimit full(1);
    kelvane::SharedInterProcessLock lock(name);
    ASSERT_TRUE(lock.tryEnter(10000ms));
    {
        kelvane::test::PeerProcess other({"try", folders.path(), name, "100"}, "LockPeer");
        ASSERT_TRUE(other.waitFor("entered")) << other.getOutput();
        EXPECT_TRUE(other.getOutput().contains("not entered"));
    }
    lock.exit();
    kelvane::test::PeerProcess later({"try", folders.path(), name, "30000"}, "LockPeer");
    ASSERT_TRUE(later.waitFor("entered")) << later.getOutput();
    EXPECT_FALSE(later.getOutput().contains("not entered"));
    ASSERT_TRUE(later.waitForExit());
    EXPECT_TRUE(lock.tryEnter(10000ms));
    lock.exit();
}

// A lock file that holds more than the lock's identity (an older version's
// text, an identity with a damaged tail, much more than is read of it) is
// taken on and entered within the caller's deadline; a peer waits for it, so
// that a taking that never ends fails the test instead of hanging it.
TEST(SharedInterProcessLockTest, ALockFileHoldingMoreThanItsIdentityIsTakenWithinTheDeadline)
{
    using namespace std::chrono_literals;
    struct Case
    {
        const char* name;
        std::function<juce::String(const struct stat& file)> text;
    };
    const Case cases[] = {
        {"an older version's text",
         [](const struct stat&) { return juce::String("locked by an older version of the plug-in\n"); }},
        {"its identity with a damaged tail",
         [](const struct stat& file)
         {
             return juce::String(static_cast<juce::int64>(file.st_dev)) + " " +
                    juce::String(static_cast<juce::int64>(file.st_ino)) + "\n" + "a damaged tail\n";
         }},
        {"much more than is read of it",
         [](const struct stat&) { return juce::String::repeatedString("0123456789abcdef", 4096); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PrivateLockFolders folders;
        const auto name = kelvane::test::uniqueLockName();
        const auto lockFile = kelvane::SharedInterProcessLock::getFile(name);
        makeFolder(lockFile.getParentDirectory(), 0700, ::geteuid());
        makeFile(lockFile, 0600, ::geteuid());
        struct stat info
        {
        };
        ASSERT_EQ(::stat(lockFile.getFullPathName().toRawUTF8(), &info), 0);
        // Written in place: the file keeps its identity.
        const auto text = c.text(info);
        const int fd = ::open(lockFile.getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const auto length = static_cast<ssize_t>(text.getNumBytesAsUTF8());
        EXPECT_EQ(::write(fd, text.toRawUTF8(), static_cast<size_t>(length)), length);
        ::close(fd);
        if (HasFatalFailure())
            return;

        kelvane::test::PeerProcess peer({"try", folders.path(), name, "2000"}, "LockPeer");
        EXPECT_TRUE(peer.waitFor("entered", 30s)) << "the taking went on past the deadline";
        EXPECT_FALSE(peer.getOutput().contains("not entered")) << peer.getOutput();
    }
}

// A lock's name is one entry of the user's folder, whatever it holds: a slash
// makes no folder, and no name is the folder itself or its parent. The file
// there is the one locked.
TEST(SharedInterProcessLockTest, ANameThatIsNoFileNameStillNamesOneFileOfTheFolder)
{
    using namespace std::chrono_literals;
    for (const juce::String name : {"settings/of/a plug-in", "", ".", ".."})
    {
        SCOPED_TRACE("\"" + name + "\"");
        PrivateLockFolders folders;
        const auto lockFile = kelvane::SharedInterProcessLock::getFile(name);
        EXPECT_EQ(lockFile.getParentDirectory(), kelvane::SharedInterProcessLock::getUserFolder());
        kelvane::SharedInterProcessLock lock(name);
        ASSERT_TRUE(lock.tryEnter(1000ms));
        EXPECT_TRUE(lockFile.existsAsFile());
        const int other = ::open(lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
        EXPECT_GE(other, 0);
        struct flock request
        {
        };
        request.l_type = F_WRLCK;
        request.l_whence = SEEK_SET;
        EXPECT_NE(::fcntl(other, F_OFD_SETLK, &request), 0) << "the lock is held on that file";
        if (other >= 0)
            ::close(other);
        lock.exit();
    }
}

// A host that forks without exec: the child has the lock's open files too,
// and a lock of an open file lasts while any process has it open. The child
// closes them, so once the parent lets go, or ends holding the lock, the
// next process gets in while the child still runs.
TEST(SharedInterProcessLockTest, AChildForkedWithoutExecKeepsNoHoldOfTheLock)
{
    using namespace std::chrono_literals;
    struct Row
    {
        const char* what;
        const char* parent;
        bool parentEnds;
    };
    const Row rows[] = {
        {"the parent lets go", "release", false},
        {"the parent ends holding the lock", "keep", true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        PrivateLockFolders folders;
        const auto name = kelvane::test::uniqueLockName();
        kelvane::test::PeerProcess parent({"fork", folders.path(), name, row.parent}, "LockPeer");
        ASSERT_TRUE(parent.waitFor("child ")) << parent.getOutput();
        ASSERT_TRUE(parent.waitFor("\n")) << parent.getOutput();
        const auto child = static_cast<pid_t>(parent.getOutput().fromFirstOccurrenceOf("child ", false, false)
                                                  .getIntValue());
        ASSERT_GT(child, 0) << parent.getOutput();
        struct EndChild
        {
            pid_t pid;
            ~EndChild() { ::kill(pid, SIGKILL); }
        } endChild{child};

        if (row.parentEnds)
        {
            parent.end();
            ASSERT_TRUE(parent.waitForExit());
        }
        ASSERT_EQ(::kill(child, 0), 0) << "the child runs";

        kelvane::SharedInterProcessLock lock(name);
        const auto entered = lock.tryEnter(10000ms);
        EXPECT_TRUE(entered);
        if (entered)
            lock.exit();
    }
}

// The user's own lock folder with a wrong mode (open to others, or without
// read permission after a narrow umask) is made the user's alone again, with
// a note in the log, and cleared of what is not the user's regular file,
// folders with what they hold too (where the user may); the lock then works.
// A folder the lock makes is the user's alone from the start, with nothing to
// note. The lock file is the user's alone. Run as root, the user is "nobody",
// so that the folder's mode counts; run as another user, that user, and what
// another user put in the folder cannot be made.
TEST(SharedInterProcessLockTest, TheUsersOwnFolderWithAWrongModeIsRepaired)
{
    struct Case
    {
        const char* name;
        mode_t mode; // 0: no folder yet
        bool planted;
    };
    const Case cases[] = {
        {"open to everyone, with others' things in it", 0777, true},
        {"open to its group, with others' things in it", 0770, true},
        {"unreadable after a narrow umask", 0300, false},
        {"not made yet", 0, false},
    };
    const uid_t user = isRoot() ? nobody : ::geteuid();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.planted && !isRoot())
        {
            kelvane::test::skipRow(c.name, onlyRoot);
            continue;
        }
        PrivateLockFolders folders;
        const auto name = kelvane::test::uniqueLockName();
        const auto userFolder = folders / ("kelvane-locks-" + juce::String(static_cast<juce::int64>(user)));
        if (c.mode != 0)
        {
            makeFolder(userFolder, 0700, user);
            makeFile(userFolder.getChildFile("kept"), 0600, user);
        }
        if (c.planted)
        {
            makeFile(userFolder.getChildFile(name), 0644, daemonUser);
            makeFile(folders / "target", 0644, daemonUser);
            makeLink(userFolder.getChildFile("a-link"), folders / "target");
            makeFolder(userFolder.getChildFile("a-folder"), 0755, daemonUser);
            // Open to all, so that the user may clear it.
            makeFolder(userFolder.getChildFile("an-open-folder"), 0777, daemonUser);
            makeFolder(userFolder.getChildFile("an-open-folder/deeper"), 0777, daemonUser);
            makeFile(userFolder.getChildFile("an-open-folder/deeper/inside"), 0644, daemonUser);
            const auto fifo = (userFolder.getChildFile("a-fifo")).getFullPathName();
            ASSERT_EQ(::mkfifo(fifo.toRawUTF8(), 0666), 0);
            ASSERT_EQ(::lchown(fifo.toRawUTF8(), daemonUser, daemonUser), 0);
        }
        if (c.mode != 0)
        {
            ASSERT_EQ(::chmod(userFolder.getFullPathName().toRawUTF8(), c.mode), 0);
        }
        if (HasFatalFailure())
            return;

        juce::StringArray peerArgs{"try", folders.path(), name, "10000"};
        if (isRoot())
            peerArgs.add(juce::String(static_cast<juce::int64>(user)));
        kelvane::test::PeerProcess peer(peerArgs, "LockPeer");
        ASSERT_TRUE(peer.waitFor("entered")) << peer.getOutput();
        EXPECT_FALSE(peer.getOutput().contains("not entered")) << peer.getOutput();
        EXPECT_EQ(peer.getOutput().contains("had a wrong mode"), c.mode != 0) << peer.getOutput();

        struct stat info
        {
        };
        ASSERT_EQ(::lstat(userFolder.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_EQ(info.st_uid, user);
        juce::StringArray left;
        for (const auto& entry : juce::RangedDirectoryIterator(userFolder, false, "*",
                                                                juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
            left.add(entry.getFile().getFileName());
        left.sort(false);
        juce::StringArray expected{name};
        if (c.mode != 0)
            expected.add("kept");
        expected.sort(false);
        EXPECT_EQ(left, expected);
        ASSERT_EQ(::lstat((userFolder.getChildFile(name)).getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_uid, user);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
    }
}

} // namespace
