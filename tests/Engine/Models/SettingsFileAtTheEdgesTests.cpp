// The settings file at the edges of the system: what stands in its place
// (a fifo, a device, a socket, a huge file, a link), a file system that
// cannot rename over a file, and failures inside the file work.

#include "Engine/Models/FileIOUtils.h"
#include "Engine/Models/GenericValueTreeFileSynchronizer.h"
#include "Engine/Models/IDs.h"
#include "Engine/Models/ValueTreeUtils.h"
#include "ModelTestSupport.h"
#include "PeerProcess.h"
#include "SynchronizerTestSupport.h"
#include "support/MessageLoop.h"
#include "support/WatcherFaults.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using kelvane::FileIOUtils::ErrorInfo;
using kelvane::test::Instance;
using kelvane::test::pumpUntil;
using kelvane::test::storageWith;
using kelvane::test::store;
using kelvane::test::storedTree;
using kelvane::test::SynchronizerTest;
using kelvane::test::TemporaryFolder;
namespace FileIOUtils = kelvane::FileIOUtils;
namespace ValueTreeUtils = kelvane::ValueTreeUtils;
namespace IDs = kelvane::IDs;

std::shared_ptr<FileIOUtils::BlowFishEncryptionTranslator> blowfish()
{
    return std::make_shared<FileIOUtils::BlowFishEncryptionTranslator>(kelvane::test::key);
}

juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

mode_t modeOf(const juce::File& file)
{
    struct stat info{};
    ::stat(file.getFullPathName().toRawUTF8(), &info);
    return info.st_mode & 07777;
}

int childCount(const juce::File& folder)
{
    return folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories);
}

// Something that is not a regular file, made at the path.
void makeFifo(const juce::File& at)
{
    ASSERT_EQ(::mkfifo(at.getFullPathName().toRawUTF8(), 0600), 0) << std::strerror(errno);
}

// A bound socket at the path, open while this lives.
struct SocketAt
{
    explicit SocketAt(const juce::File& at)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, at.getFullPathName().toRawUTF8(), sizeof(address.sun_path) - 1);
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0)
            << std::strerror(errno);
    }
    ~SocketAt() { ::close(fd); }
    int fd = -1;
};

// Keeps a fifo's other end from being waited for for ever: once the time is
// up, it opens the fifo for writing and closes it again, as often as someone
// waits to read it, so that a read that waits for a writer ends and the test
// fails instead of hanging.
class FifoWatchdog
{
public:
    FifoWatchdog(const juce::File& fifo, std::chrono::milliseconds limit)
        : thread([this, path = fifo.getFullPathName().toStdString(), limit]
                 {
                     std::unique_lock<std::mutex> lock(mutex);
                     if (stopping.wait_for(lock, limit, [this] { return stopped; }))
                         return;
                     while (!stopped)
                     {
                         // Succeeds only while a reader waits in its open.
                         if (const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0)
                         {
                             ::close(fd);
                             fired = true;
                         }
                         stopping.wait_for(lock, 20ms, [this] { return stopped; });
                     }
                 })
    {
    }

    ~FifoWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopped = true;
        }
        stopping.notify_all();
        thread.join();
    }

    // Whether anything waited for the fifo's writer past the time.
    bool hasFired() const { return fired; }

private:
    std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    std::atomic<bool> fired{false};
    std::thread thread;
};

// Far longer than any read or round that does not wait takes, even on a
// loaded machine under the sanitizers.
constexpr auto waitedTooLong = 20s;

ErrorInfo loadError(const juce::File& file)
{
    const auto loaded = ValueTreeUtils::loadValueTree(file, {blowfish()});
    return std::holds_alternative<ErrorInfo>(loaded) ? std::get<ErrorInfo>(loaded) : ErrorInfo{};
}

// A character device made at the path, as the null device (1, 3) or the
// zero device (1, 5) is; only root may make one.
void makeDevice(const juce::File& at, unsigned int minor)
{
    ASSERT_EQ(::mknod(at.getFullPathName().toRawUTF8(), S_IFCHR | 0666, ::makedev(1, minor)), 0)
        << std::strerror(errno);
}

// Whatever stands in the settings file's place that is not a regular file,
// or is too large for one, is an error for a read, at once, and nothing of it
// is read; a save refuses what is not a regular file and leaves it as it is.
// Everything odd is made inside the test's folder, so that a save that wrongly
// goes ahead replaces nothing of the system's.
TEST(FileIOUtilsTest, OddFilesInTheFilesPlaceAreErrorsNotWaitsOrMemory)
{
    constexpr auto bound = static_cast<juce::int64>(FileIOUtils::maxFileSize);
    struct Case
    {
        const char* name;
        std::function<void(const juce::File&)> make;
        juce::int32 loadCode;
        juce::int32 saveCode;
        bool needsRoot = false;
    };
    const auto sized = [](juce::int64 size)
    {
        return [size](const juce::File& at)
        {
            // Sparse: no disk is used, whatever the size.
            const int fd = ::open(at.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(::ftruncate(fd, size), 0) << std::strerror(errno);
            ::close(fd);
        };
    };
    // The odd file made beside the path under another name, and a link to it
    // at the path.
    const auto linkedTo = [](std::function<void(const juce::File&)> make)
    {
        return [make](const juce::File& at)
        {
            const auto odd = at.getSiblingFile("odd");
            make(odd);
            ASSERT_EQ(::symlink("odd", at.getFullPathName().toRawUTF8()), 0) << std::strerror(errno);
        };
    };
    const auto folderAt = [](const juce::File& at) { ASSERT_TRUE(at.createDirectory().wasOk()); };
    std::vector<std::unique_ptr<SocketAt>> sockets;
    const auto socketAt = [&](const juce::File& at) { sockets.push_back(std::make_unique<SocketAt>(at)); };
    const Case cases[] = {
        {"a fifo", makeFifo, ErrorInfo::notAFile, ErrorInfo::notAFile},
        {"a link to a fifo", linkedTo(makeFifo), ErrorInfo::notAFile, ErrorInfo::notAFile},
        {"a folder", folderAt, ErrorInfo::notAFile, ErrorInfo::notAFile},
        {"a link to a folder", linkedTo(folderAt), ErrorInfo::notAFile, ErrorInfo::notAFile},
        {"links in a loop",
         [](const juce::File& at)
         {
             ASSERT_EQ(::symlink("loop", at.getFullPathName().toRawUTF8()), 0);
             ASSERT_EQ(::symlink(at.getFileName().toRawUTF8(), at.getSiblingFile("loop").getFullPathName().toRawUTF8()), 0);
         },
         ErrorInfo::notAFile, ErrorInfo::notAFile},
        {"a socket", socketAt, ErrorInfo::notAFile, ErrorInfo::notAFile},
        {"a link to a socket", linkedTo(socketAt), ErrorInfo::notAFile, ErrorInfo::notAFile},
        {"a device like the null device", [](const juce::File& at) { makeDevice(at, 3); }, ErrorInfo::notAFile,
         ErrorInfo::notAFile, true},
        {"a link to a device like the zero device", linkedTo([](const juce::File& at) { makeDevice(at, 5); }),
         ErrorInfo::notAFile, ErrorInfo::notAFile, true},
        {"a sparse file of 8 GB", sized(8ll << 30), ErrorInfo::readFailed, ErrorInfo::noError},
        {"a file one byte over the bound", sized(bound + 1), ErrorInfo::readFailed, ErrorInfo::noError},
        {"a file of the bound", sized(bound), ErrorInfo::noError, ErrorInfo::noError},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
        {
            kelvane::test::skipRow(c.name, "only root may make a device");
            continue;
        }
        TemporaryFolder folder;
        const auto file = folder / "x.settings";
        c.make(file);
        if (HasFatalFailure())
            return;
        const auto entries = childCount(folder.get());
        const auto kind = [](const juce::File& at)
        {
            struct stat info{};
            return ::lstat(at.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & S_IFMT : 0u;
        };
        const auto odd = file.getSiblingFile("odd");
        const auto oddKind = kind(odd);
        {
            const FifoWatchdog watchdog(file, waitedTooLong);
            const auto text = FileIOUtils::loadFileAsString(file);
            EXPECT_EQ(std::holds_alternative<ErrorInfo>(text) ? std::get<ErrorInfo>(text).code : 0, c.loadCode);
            const auto data = FileIOUtils::loadFileAsData(file);
            EXPECT_EQ(std::holds_alternative<ErrorInfo>(data) ? std::get<ErrorInfo>(data).code : 0, c.loadCode);
            const auto error = loadError(file);
            EXPECT_EQ(error.code, c.loadCode) << error.info;
            if (c.loadCode == ErrorInfo::readFailed)
            {
                EXPECT_EQ(error.info, "The file is larger than 1 MiB.");
            }
            EXPECT_FALSE(watchdog.hasFired()) << "a read waited for the fifo's writer";
        }

        const auto before = kind(file);
        EXPECT_EQ(ValueTreeUtils::saveValueTree(file, storageWith("level"), {blowfish()}).code, c.saveCode);
        if (c.saveCode != ErrorInfo::noError)
        {
            EXPECT_EQ(kind(file), before) << "what stood there stays";
            EXPECT_EQ(kind(odd), oddKind) << "what the link leads to stays";
        }
        else
        {
            EXPECT_EQ(kind(file), static_cast<unsigned int>(S_IFREG));
        }
        EXPECT_EQ(childCount(folder.get()), entries) << "no temporary file stays";
        sockets.clear();
    }
}

// Puts a rename in place of the system's for as long as it lives.
struct RenameStandIn
{
    explicit RenameStandIn(FileIOUtils::RenameFunction function) { FileIOUtils::renameFunction = function; }
    ~RenameStandIn() { FileIOUtils::renameFunction = nullptr; }
};

// What the stand-ins saw of the temporary file when they were called.
struct SeenAtRename
{
    juce::String from, to;
    mode_t mode = 0;
    juce::MemoryBlock content;
};
SeenAtRename seen;

void look(const char* from, const char* to)
{
    seen.from = from;
    seen.to = to;
    seen.mode = modeOf(juce::File(from));
    seen.content = bytesOf(juce::File(from));
}

template <int error>
int refusingRename(const char* from, const char* to)
{
    look(from, to);
    errno = error;
    return -1;
}

int lookingRename(const char* from, const char* to)
{
    look(from, to);
    return ::rename(from, to);
}

// A file system that cannot rename over a file (some FUSE and SMB mounts):
// the save is an error, the old file stays byte for byte, and the temporary
// file, whole and with the file's mode, is gone.
TEST(FileIOUtilsTest, ARenameThatCannotReplaceTheFileLeavesItAndIsAnError)
{
    const std::pair<const char*, FileIOUtils::RenameFunction> refusals[] = {
        {"EXDEV", &refusingRename<EXDEV>},
        {"EPERM", &refusingRename<EPERM>},
        {"EACCES", &refusingRename<EACCES>},
    };
    for (const auto& [name, rename] : refusals)
    {
        SCOPED_TRACE(name);
        TemporaryFolder folder;
        const auto file = folder / "x.settings";
        store(file, storageWith("soundField", "1"));
        ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0640), 0);
        const auto before = bytesOf(file);

        const RenameStandIn standIn(rename);
        const auto result = ValueTreeUtils::saveValueTree(file, storageWith("level", "2"), {blowfish()});
        EXPECT_EQ(result.code, ErrorInfo::writeFailed);
        EXPECT_TRUE(bytesOf(file) == before);
        EXPECT_EQ(modeOf(file), 0640u);
        EXPECT_EQ(childCount(folder.get()), 1) << "the temporary file is removed";

        EXPECT_EQ(seen.to, file.getFullPathName());
        EXPECT_EQ(juce::File(seen.from).getParentDirectory(), folder.get());
        EXPECT_EQ(seen.mode, 0640u) << "the new content is never more readable than the file";
        EXPECT_EQ(storedTree(file)[IDs::currentVisualizer].toString(), "soundField");
        const auto copy = folder / "seen";
        ASSERT_TRUE(copy.replaceWithData(seen.content.getData(), seen.content.getSize()));
        EXPECT_EQ(storedTree(copy)[IDs::currentVisualizer].toString(), "level") << "the temporary file was whole";
    }
}

// Puts a sync of the new content in place of the system's while it lives.
struct SyncStandIn
{
    explicit SyncStandIn(FileIOUtils::SyncFunction function) { FileIOUtils::syncFunction = function; }
    ~SyncStandIn() { FileIOUtils::syncFunction = nullptr; }
};

// The syncs and renames of a save in the order made, with the file each
// one was about and what that file held then.
struct FileCall
{
    juce::String what, path;
    juce::MemoryBlock content;
    bool closedOnExec = false;
};
std::vector<FileCall> fileCalls;

juce::String pathOf(int fd)
{
    char path[4096] = {};
    const auto length = ::readlink(("/proc/self/fd/" + juce::String(fd)).toRawUTF8(), path, sizeof(path) - 1);
    return length > 0 ? juce::String::fromUTF8(path, static_cast<int>(length)) : juce::String();
}

template <int error>
int recordingSync(int fd)
{
    const auto path = pathOf(fd);
    const int flags = ::fcntl(fd, F_GETFD);
    fileCalls.push_back({"sync", path, bytesOf(juce::File(path)), flags >= 0 && (flags & FD_CLOEXEC) != 0});
    if (error == 0)
        return ::fsync(fd);
    errno = error;
    return -1;
}

int recordingRename(const char* from, const char* to)
{
    fileCalls.push_back({"rename", from, bytesOf(juce::File(from))});
    return ::rename(from, to);
}

// The new content is on the disk before its name replaces the file's, so a
// power cut leaves the old content or the new, never an empty file: the
// temporary file is synced whole before the rename, and the folder after it,
// so that the name holds. A sync that fails is an error, and the file stays
// as it was. A program the host starts meanwhile inherits none of them.
TEST(FileIOUtilsTest, TheNewContentIsSyncedWholeBeforeItsRename)
{
    struct Case
    {
        const char* name;
        FileIOUtils::SyncFunction sync;
        juce::int32 code;
    };
    const Case cases[] = {
        {"synced", &recordingSync<0>, ErrorInfo::noError},
        {"the sync fails", &recordingSync<EIO>, ErrorInfo::writeFailed},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const auto file = folder / "x.settings";
        store(file, storageWith("soundField", "1"));
        const auto before = bytesOf(file);

        fileCalls.clear();
        {
            const SyncStandIn syncs(c.sync);
            const RenameStandIn renames(&recordingRename);
            EXPECT_EQ(ValueTreeUtils::saveValueTree(file, storageWith("level", "2"), {blowfish()}).code, c.code);
        }
        EXPECT_EQ(childCount(folder.get()), 1) << "no temporary file stays";
        ASSERT_FALSE(fileCalls.empty());
        EXPECT_EQ(fileCalls[0].what, "sync");
        EXPECT_NE(fileCalls[0].path, file.getFullPathName()) << "the temporary file is synced";
        EXPECT_EQ(juce::File(fileCalls[0].path).getParentDirectory(), folder.get());
        EXPECT_TRUE(fileCalls[0].closedOnExec);
        const auto copy = folder / "synced";
        ASSERT_TRUE(copy.replaceWithData(fileCalls[0].content.getData(), fileCalls[0].content.getSize()));
        EXPECT_EQ(storedTree(copy)[IDs::currentVisualizer].toString(), "level") << "it was whole when synced";
        ASSERT_TRUE(copy.deleteFile());

        if (c.code == ErrorInfo::noError)
        {
            ASSERT_EQ(fileCalls.size(), 3u);
            EXPECT_EQ(fileCalls[1].what, "rename");
            EXPECT_EQ(fileCalls[1].path, fileCalls[0].path);
            EXPECT_TRUE(fileCalls[1].content == fileCalls[0].content) << "nothing written after the sync";
            EXPECT_EQ(fileCalls[2].what, "sync");
            EXPECT_EQ(fileCalls[2].path, folder.get().getFullPathName()) << "the folder is synced after the rename";
            EXPECT_TRUE(fileCalls[2].closedOnExec);
            EXPECT_EQ(storedTree(file)[IDs::currentVisualizer].toString(), "level");
        }
        else
        {
            EXPECT_EQ(fileCalls.size(), 1u) << "no rename";
            EXPECT_TRUE(bytesOf(file) == before);
        }
    }
}

// Every failure of the system says why, in the system's words, in the info of
// the error whose fixed text it keeps: the save's write, its rename, a write
// past the file-size limit, links that never end, and, as a user that is not
// root, a file that may not be read and a folder that may not be written.
TEST(FileIOUtilsTest, EveryFailureOfTheSystemSaysWhyInTheErrorsInfo)
{
    kelvane::test::WriteStandIn writes;
    std::optional<kelvane::test::FileSizeLimit> limit;
    struct Case
    {
        const char* name;
        std::function<void()> refuse;
        ErrorInfo expected;
    };
    std::optional<RenameStandIn> renames;
    const Case cases[] = {
        {"a full disk", [&] { writes.failWith(ENOSPC); }, {ErrorInfo::writeFailed, "No space left on device"}},
        {"a failing device", [&] { writes.failWith(EIO); }, {ErrorInfo::writeFailed, "Input/output error"}},
        {"a quota", [&] { writes.failWith(EDQUOT); }, {ErrorInfo::writeFailed, "Disk quota exceeded"}},
        {"a file-size limit", [&] { limit.emplace(16); }, {ErrorInfo::writeFailed, "File too large"}},
        {"a rename to another device", [&] { renames.emplace(&refusingRename<EXDEV>); },
         {ErrorInfo::writeFailed, "Invalid cross-device link"}},
        {"a file system remounted read-only", [&] { renames.emplace(&refusingRename<EROFS>); },
         {ErrorInfo::writeFailed, "Read-only file system"}},
    };
    for (const auto& [name, refuse, expected] : cases)
    {
        SCOPED_TRACE(name);
        TemporaryFolder folder;
        const auto file = folder / "x.settings";
        store(file, storageWith("soundField", "1"));

        refuse();
        const auto result = ValueTreeUtils::saveValueTree(file, storageWith("level", "2"), {blowfish()});
        limit.reset();
        renames.reset();
        writes.failWith(0);
        EXPECT_EQ(result.code, expected.code);
        EXPECT_EQ(result.getText(), "Failed to write the file.");
        EXPECT_EQ(result.info, expected.info);
        EXPECT_EQ(storedTree(file)[IDs::currentVisualizer].toString(), "soundField");
        EXPECT_EQ(childCount(folder.get()), 1);
    }

    // Links that never end, both ways.
    TemporaryFolder folder;
    const auto loop = folder / "loop.settings";
    ASSERT_EQ(::symlink("loop.settings", loop.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ(loadError(loop).info, "Too many levels of symbolic links");
    const auto saved = ValueTreeUtils::saveValueTree(loop, storageWith("level"), {blowfish()});
    EXPECT_EQ(saved.code, ErrorInfo::notAFile);
    EXPECT_EQ(saved.info, "Too many levels of symbolic links");

    // As an ordinary user (the process gives up root first): a file that may
    // not be read, a folder that may not be written, a file in a folder that
    // may not be searched, which is no missing file.
    const auto locked = folder / "locked/x.settings";
    store(locked, storageWith("soundField", "1"));
    const auto hidden = folder / "hidden/x.settings";
    store(hidden, storageWith("soundField", "1"));
    const auto setMode = [](const juce::File& f, mode_t mode)
    { EXPECT_EQ(::chmod(f.getFullPathName().toRawUTF8(), mode), 0); };
    setMode(locked, 0);
    setMode(locked.getParentDirectory(), 0555);
    setMode(hidden.getParentDirectory(), 0);
    const std::pair<juce::StringArray, const char*> runs[] = {
        {{"load-unprivileged", locked.getFullPathName()}, "code 3 Permission denied"},
        {{"save-unprivileged", locked.getFullPathName()}, "code 4 Permission denied"},
        {{"load-unprivileged", hidden.getFullPathName()}, "code 3 Permission denied"},
    };
    for (const auto& [args, expected] : runs)
    {
        // Read once it has ended: its line may reach us in parts.
        kelvane::test::PeerProcess peer(args);
        ASSERT_TRUE(peer.waitForExit().has_value()) << peer.getOutput();
        const auto output = peer.getOutput();
        EXPECT_TRUE(output.contains(expected)) << args.joinIntoString(" ") << ": " << output;
    }
    setMode(hidden.getParentDirectory(), 0755);
}

// Draws the numbers of a save's temporary file: one that is taken first, then
// another, or the taken one every time.
std::atomic<int> numbersDrawn{0};

juce::String takenFirst()
{
    return numbersDrawn++ == 0 ? "0000000000000001" : "0000000000000002";
}

juce::String takenAlways()
{
    ++numbersDrawn;
    return "0000000000000001";
}

// The name a save draws for its temporary file may be taken: by another
// save that drew the same number, or by a link put there. What is there stays
// as it was, and the save draws again; when every name it draws is taken, it
// is an error that says so, and the file stays as it was.
TEST(FileIOUtilsTest, ATakenTemporaryNameIsLeftAsItIsAndAnotherIsDrawn)
{
    struct NumberStandIn
    {
        explicit NumberStandIn(FileIOUtils::TemporaryNumberFunction function)
        {
            FileIOUtils::temporaryNumberFunction = function;
        }
        ~NumberStandIn() { FileIOUtils::temporaryNumberFunction = nullptr; }
    };
    struct Case
    {
        const char* name;
        bool link; // else another save's file
        FileIOUtils::TemporaryNumberFunction draw;
        int draws;
        ErrorInfo expected;
    };
    const Case cases[] = {
        {"another save's file at the first name", false, &takenFirst, 2, {}},
        {"a link at the first name", true, &takenFirst, 2, {}},
        {"every name taken", false, &takenAlways, 10, {ErrorInfo::openFailed, "File exists"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const auto file = folder / "x.settings";
        store(file, storageWith("soundField", "1"));
        const auto elsewhere = folder / "elsewhere";
        ASSERT_TRUE(elsewhere.replaceWithText("the user's"));
        const auto taken = folder / "x_temp0000000000000001.settings";
        if (c.link)
        {
            ASSERT_EQ(::symlink("elsewhere", taken.getFullPathName().toRawUTF8()), 0);
        }
        else
        {
            ASSERT_TRUE(taken.replaceWithText("another save's, longer than the settings are " +
                                              juce::String::repeatedString("x", 4096)));
        }
        const auto takenBefore = bytesOf(taken);

        numbersDrawn = 0;
        ErrorInfo result;
        {
            const NumberStandIn standIn(c.draw);
            result = ValueTreeUtils::saveValueTree(file, storageWith("level", "2"), {blowfish()});
        }
        EXPECT_EQ(result.code, c.expected.code);
        EXPECT_EQ(result.info, c.expected.info);
        EXPECT_EQ(numbersDrawn.load(), c.draws);
        EXPECT_EQ(storedTree(file)[IDs::currentVisualizer].toString(), c.expected.isError() ? "soundField" : "level");
        EXPECT_EQ(taken.isSymbolicLink(), c.link);
        EXPECT_TRUE(bytesOf(taken) == takenBefore) << "what was at the taken name stays";
        EXPECT_EQ(elsewhere.loadFileAsString(), "the user's");
        EXPECT_EQ(childCount(folder.get()), 3) << "no temporary file of the save stays";
    }
}

// Writes as a system may cut them short: by a signal before any byte, to a
// few bytes, or to no byte at all (a device that is full without saying so).
// The save writes on until the content is whole, or says why it cannot.
std::atomic<int> writeCalls{0};

ssize_t interruptedWrite(int fd, const void* data, std::size_t size)
{
    if (++writeCalls % 2 == 1)
    {
        errno = EINTR;
        return -1;
    }
    return ::write(fd, data, size);
}

ssize_t oneByteWrite(int fd, const void* data, std::size_t)
{
    return ::write(fd, data, 1);
}

ssize_t noByteWrite(int, const void*, std::size_t)
{
    // A save that never gives up meets another error here, not a hang.
    if (++writeCalls > 1000)
    {
        errno = EIO;
        return -1;
    }
    return 0;
}

TEST(FileIOUtilsTest, AWriteCutShortGoesOnOrSaysWhy)
{
    struct WriteStandIn
    {
        explicit WriteStandIn(FileIOUtils::WriteFunction function) { FileIOUtils::writeFunction = function; }
        ~WriteStandIn() { FileIOUtils::writeFunction = nullptr; }
    };
    struct Case
    {
        const char* name;
        FileIOUtils::WriteFunction write;
        ErrorInfo expected;
    };
    const Case cases[] = {
        {"interrupted before every write", &interruptedWrite, {}},
        {"one byte at a time", &oneByteWrite, {}},
        {"no byte taken", &noByteWrite, {ErrorInfo::writeFailed, "No space left on device"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const auto file = folder / "x.settings";
        store(file, storageWith("soundField", "1"));

        writeCalls = 0;
        ErrorInfo result;
        {
            const WriteStandIn standIn(c.write);
            result = ValueTreeUtils::saveValueTree(file, storageWith("level", "2"), {blowfish()});
        }
        EXPECT_EQ(result.code, c.expected.code);
        EXPECT_EQ(result.info, c.expected.info);
        EXPECT_EQ(storedTree(file)[IDs::currentVisualizer].toString(), c.expected.isError() ? "soundField" : "level");
        EXPECT_EQ(childCount(folder.get()), 1) << "no temporary file stays";
    }
}

// A settings file kept as a link (as dotfile managers keep it) is saved
// through: the link stays, the file it ends at gets the content and keeps its
// mode and owner; the temporary file is made beside that file. A new file
// gets the mode a new file always got. A chain of links, each in a folder of
// its own and read from there, is followed to its end, also one as long as
// the system follows, and every link of it stays.
TEST(FileIOUtilsTest, ALinkedSettingsFileIsSavedThroughAndKeepsItsMode)
{
    struct Case
    {
        const char* name;
        mode_t mode; // 0: no file yet
        bool relative;
        int linksBetween; // between the file's link and the target
        uid_t owner = 0;  // another user's file, which only root can make; 0: the user's
    };
    const Case cases[] = {
        {"absolute link, 0600", 0600, false, 0},
        {"relative link, 0640", 0640, true, 0},
        {"a link to a link, 0600", 0600, false, 1},
        {"a chain of three links, relative and absolute, 0640", 0640, true, 2},
        {"a chain of six links, 0600", 0600, false, 5},
        {"a chain of forty links, as many as the system follows, 0600", 0600, false, 39},
        {"a link to no file yet", 0, false, 0},
        {"another user's file, 0664", 0664, false, 0, 65534},
    };
    // Read from the process's status: setting it to read it races with
    // other threads.
    const auto umask = static_cast<mode_t>(std::stoi(juce::File("/proc/self/status")
                                                         .loadFileAsString()
                                                         .fromFirstOccurrenceOf("Umask:", false, false)
                                                         .upToFirstOccurrenceOf("\n", false, false)
                                                         .trim()
                                                         .toStdString(),
                                                     nullptr, 8));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.owner != 0 && !kelvane::test::isRoot())
        {
            kelvane::test::skipRow(c.name, "only root can make a file of another user");
            continue;
        }
        TemporaryFolder folder;
        const auto dotfiles = folder / "dotfiles";
        ASSERT_TRUE(dotfiles.createDirectory());
        const auto target = dotfiles.getChildFile("x.settings");
        if (c.mode != 0)
        {
            store(target, storageWith("soundField", "1"));
            ASSERT_EQ(::chmod(target.getFullPathName().toRawUTF8(), c.mode), 0);
        }
        if (c.owner != 0)
        {
            ASSERT_EQ(::chown(target.getFullPathName().toRawUTF8(), c.owner, c.owner), 0);
        }
        // Relative where the row says so: every other link between, and the
        // file's own.
        const auto pointTo = [](const juce::File& to, bool relative)
        { return relative ? "../" + to.getParentDirectory().getFileName() + "/" + to.getFileName() : to.getFullPathName(); };
        std::vector<std::pair<juce::File, juce::String>> links;
        auto linkedTo = target;
        for (int i = 0; i < c.linksBetween; ++i)
        {
            const auto link = (folder / ("links" + juce::String(i))).getChildFile("middle.settings");
            ASSERT_TRUE(link.getParentDirectory().createDirectory());
            const auto text = pointTo(linkedTo, c.relative && i % 2 == 0);
            ASSERT_EQ(::symlink(text.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
            links.emplace_back(link, text);
            linkedTo = link;
        }
        const auto file = folder / "config/x.settings";
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        const auto text = pointTo(linkedTo, c.relative);
        ASSERT_EQ(::symlink(text.toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
        links.emplace_back(file, text);

        const RenameStandIn standIn(&lookingRename);
        ASSERT_EQ(ValueTreeUtils::saveValueTree(file, storageWith("level", "2"), {blowfish()}).code, 0);

        for (const auto& [link, pointsTo] : links)
        {
            EXPECT_TRUE(link.isSymbolicLink()) << link.getFullPathName();
            EXPECT_EQ(juce::String(link.getNativeLinkedTarget()), pointsTo);
            EXPECT_EQ(childCount(link.getParentDirectory()), 1) << "no temporary file stays";
        }
        EXPECT_EQ(storedTree(target)[IDs::currentVisualizer].toString(), "level");
        EXPECT_EQ(storedTree(file)[IDs::currentVisualizer].toString(), "level");
        EXPECT_EQ(modeOf(target), c.mode != 0 ? c.mode : (0644 & ~umask));
        struct stat owned{};
        ASSERT_EQ(::stat(target.getFullPathName().toRawUTF8(), &owned), 0);
        EXPECT_EQ(owned.st_uid, c.owner != 0 ? c.owner : ::geteuid());
        EXPECT_EQ(owned.st_gid, c.owner != 0 ? static_cast<gid_t>(c.owner) : ::getegid());
        EXPECT_EQ(juce::File(seen.from).getParentDirectory(), dotfiles);
        EXPECT_EQ(seen.to, target.getFullPathName());
        EXPECT_EQ(childCount(dotfiles), 1) << "no temporary file stays";
    }
}

// The model of a test that refuses to take the file's settings, as a faulty
// listener of a tree may: the failure stays in the round that met it.
struct RefusingModel : kelvane::ValueTreeObject
{
    RefusingModel() : ValueTreeObject(juce::ValueTree(IDs::sharedStorage)) {}

    void replaceState(const juce::ValueTree& newState) override
    {
        if (refusing)
            throw std::runtime_error("refused");
        ValueTreeObject::replaceState(newState);
    }

    bool refusing = true;
};

struct ThrowingHandler : kelvane::ValueTreeFileSynchronizer::IErrorHandler
{
    void fileLoadError(const ErrorInfo&) override { throw std::bad_alloc(); }
    void fileSaveError(const ErrorInfo&) override { throw std::bad_alloc(); }
};

// A throw inside a round, in a constructor, the retry timer or a tree
// listener, never leaves it: the lock is let go, and the instance goes on.
TEST_F(SynchronizerTest, AFailureInsideARoundStaysThereAndTheLockIsLetGo)
{
    const auto lockIsFree = [this]
    {
        // From another thread: the lock is re-entrant on a thread that holds it.
        bool free = false;
        std::thread(
            [&]
            {
                kelvane::SharedInterProcessLock other(lockName);
                free = other.tryEnter(5s);
                if (free)
                    other.exit();
            })
            .join();
        return free;
    };

    enum class Where
    {
        constructor, // its first read takes the file's settings
        timer,       // a change by someone else, read by the timer's round
        listener     // a handler that throws, from a round in a tree listener
    };
    for (const auto where : {Where::constructor, Where::timer, Where::listener})
    {
        SCOPED_TRACE(static_cast<int>(where));
        const auto own = (folder / juce::String(static_cast<int>(where))).getChildFile("x.settings");
        kelvane::test::LogCapture log;
        const auto refusals = [&]
        {
            const auto lines = log.lines();
            return std::count_if(lines.begin(), lines.end(), [](const juce::String& line)
                                 { return line.contains("failed: refused") || line.contains("failed: out of memory"); });
        };
        if (where == Where::constructor)
            store(own, storageWith("level", "1"));

        RefusingModel model;
        ThrowingHandler handler;
        std::unique_ptr<kelvane::GenericValueTreeFileSynchronizer> synchronizer;
        EXPECT_NO_THROW(synchronizer = std::make_unique<kelvane::GenericValueTreeFileSynchronizer>(
                            model, own, kelvane::test::key, lockName,
                            [](const juce::String&, const juce::String&)
                            { return kelvane::GenericErrorHandler::Closer(); }));
        if (synchronizer == nullptr)
            continue;

        if (where == Where::timer)
        {
            store(own, storageWith("soundField", "2"));
            EXPECT_NO_THROW(EXPECT_TRUE(pumpUntil([&] { return refusals() > 0; })));
        }
        if (where == Where::listener)
        {
            synchronizer->addErrorHandler(&handler);
            ASSERT_TRUE(own.createDirectory());
            EXPECT_NO_THROW(model.state.setProperty(IDs::pluginVersion, "3", nullptr));
            synchronizer->removeErrorHandler(&handler);
            ASSERT_TRUE(own.deleteRecursively());
        }
        EXPECT_GT(refusals(), 0) << log.lines().joinIntoString("\n");
        EXPECT_TRUE(lockIsFree());

        // And the instance still works.
        model.refusing = false;
        model.state.setProperty(IDs::pluginVersion, "4", nullptr);
        EXPECT_TRUE(pumpUntil([&] { return storedTree(own)[IDs::pluginVersion].toString() == "4"; }));
    }
}

// A fifo in the settings file's place is an error for every instance, at
// once: one made over it, and one that meets it in a round of its own or of
// the timer. The message thread never waits for the fifo's writer.
TEST_F(SynchronizerTest, AFifoInTheFilesPlaceIsAnErrorAndNeverAWait)
{
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    makeFifo(file);
    const FifoWatchdog watchdog(file, waitedTooLong);

    auto made = std::make_unique<Instance>(file, lockName);
    ASSERT_EQ(made->boxes.size(), 1u);
    EXPECT_EQ(made->boxes[0], "Error|Failed to load the plugin data.\r\n[Error]: Target exists but not a file." +
                                  kelvane::test::fileLine(file));
    made->storage.setCurrentVisualizer(kelvane::Visualizer::level);
    ASSERT_EQ(made->boxes.size(), 2u);
    EXPECT_EQ(made->boxes[1], "Error|Failed to save the plugin data.\r\n[ErrorCode]: Target exists but not a file." +
                                  kelvane::test::fileLine(file));

    // One that met a regular file first, and then the fifo: the first
    // instance's boxes close as the file is read and saved again; the fifo
    // is one more failing spell of reads, shown in one of the two instances.
    ASSERT_TRUE(juce::File(file).deleteFile());
    Instance met{file, lockName};
    met.storage.setPluginVersion("1");
    ASSERT_EQ(storedTree(file)[IDs::pluginVersion].toString(), "1");
    EXPECT_EQ(made->boxesUp(), 0);
    ASSERT_TRUE(juce::File(file).deleteFile());
    makeFifo(file);
    const auto boxes = [&] { return made->boxes.size() + met.boxes.size(); };
    EXPECT_TRUE(pumpUntil([&] { return boxes() == 3; })) << "the timer's round reports it";
    met.storage.setPluginVersion("2");
    EXPECT_TRUE(pumpUntil([&] { return met.boxes.size() + made->boxes.size() >= 4; }));
    EXPECT_TRUE(met.boxes.back().startsWith("Error|Failed to save")) << "the user's own change is told";
    for (const auto* instance : {made.get(), &met})
        for (const auto& box : instance->boxes)
            EXPECT_TRUE(box.endsWith("Target exists but not a file." + kelvane::test::fileLine(file))) << box;

    struct stat info{};
    ASSERT_EQ(::lstat(file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_FALSE(watchdog.hasFired()) << "something waited for the fifo's writer";
    made.reset();
}

} // namespace
