// The settings file at the edges of the system: what stands in its place
// (a fifo, a device, a socket, a huge file, a link), a file system that
// cannot rename over a file, and failures inside the file work.

#include "Engine/Models/FileIOUtils.h"
#include "Engine/Models/GenericValueTreeFileSynchronizer.h"
#include "Engine/Models/IDs.h"
#include "Engine/Models/ValueTreeUtils.h"
#include "ModelTestSupport.h"
#include "SynchronizerTestSupport.h"
#include "support/MessageLoop.h"
#include "support/WatcherFaults.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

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

// Whatever stands in the settings file's place that is not a regular file,
// or is too large for one, is an error for a read, at once, and nothing of it
// is read; a save refuses what is not a regular file and leaves it as it is.
TEST(FileIOUtilsTest, OddFilesInTheFilesPlaceAreErrorsNotWaitsOrMemory)
{
    constexpr auto bound = static_cast<juce::int64>(FileIOUtils::maxFileSize);
    struct Case
    {
        const char* name;
        std::function<void(const juce::File&)> make;
        juce::int32 loadCode;
        juce::int32 saveCode;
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
    std::unique_ptr<SocketAt> socket;
    const Case cases[] = {
        {"a fifo", makeFifo, ErrorInfo::notAFile, ErrorInfo::notAFile},
        {"a link to /dev/zero", [](const juce::File& at) { ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(at, false)); },
         ErrorInfo::notAFile, ErrorInfo::notAFile},
        {"a link to /dev/null", [](const juce::File& at) { ASSERT_TRUE(juce::File("/dev/null").createSymbolicLink(at, false)); },
         ErrorInfo::notAFile, ErrorInfo::notAFile},
        {"links in a loop",
         [](const juce::File& at)
         {
             ASSERT_EQ(::symlink("loop", at.getFullPathName().toRawUTF8()), 0);
             ASSERT_EQ(::symlink(at.getFileName().toRawUTF8(), at.getSiblingFile("loop").getFullPathName().toRawUTF8()), 0);
         },
         ErrorInfo::notAFile, ErrorInfo::notAFile},
        {"a socket", [&](const juce::File& at) { socket = std::make_unique<SocketAt>(at); }, ErrorInfo::notAFile,
         ErrorInfo::notAFile},
        {"a sparse file of 8 GB", sized(8ll << 30), ErrorInfo::readFailed, ErrorInfo::noError},
        {"a file one byte over the bound", sized(bound + 1), ErrorInfo::readFailed, ErrorInfo::noError},
        {"a file of the bound", sized(bound), ErrorInfo::noError, ErrorInfo::noError},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const auto file = folder / "x.settings";
        c.make(file);
        const auto entries = childCount(folder.get());
        {
            const FifoWatchdog watchdog(file, waitedTooLong);
            const auto text = FileIOUtils::loadFileAsString(file);
            EXPECT_EQ(std::holds_alternative<ErrorInfo>(text) ? std::get<ErrorInfo>(text).code : 0, c.loadCode);
            const auto error = loadError(file);
            EXPECT_EQ(error.code, c.loadCode) << error.info;
            if (c.loadCode == ErrorInfo::readFailed)
            {
                EXPECT_EQ(error.info, "The file is larger than 1 MiB.");
            }
            EXPECT_FALSE(watchdog.hasFired()) << "a read waited for the fifo's writer";
        }

        const auto before = file.isSymbolicLink();
        EXPECT_EQ(ValueTreeUtils::saveValueTree(file, storageWith("level"), {blowfish()}).code, c.saveCode);
        EXPECT_EQ(file.isSymbolicLink(), before) << "a link stays a link";
        if (c.saveCode != ErrorInfo::noError)
        {
            struct stat info{};
            ASSERT_EQ(::lstat(file.getFullPathName().toRawUTF8(), &info), 0);
            EXPECT_FALSE(S_ISREG(info.st_mode)) << "what stood there stays";
        }
        EXPECT_EQ(childCount(folder.get()), entries) << "no temporary file stays";
        socket.reset();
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

// A settings file kept as a link (as dotfile managers keep it) is saved
// through: the link stays, the file it ends at gets the content and keeps its
// mode; the temporary file is made beside that file. A new file gets the mode
// a new file always got.
TEST(FileIOUtilsTest, ALinkedSettingsFileIsSavedThroughAndKeepsItsMode)
{
    struct Case
    {
        const char* name;
        mode_t mode; // 0: no file yet
        bool relative;
        bool twoLinks;
    };
    const Case cases[] = {
        {"absolute link, 0600", 0600, false, false},
        {"relative link, 0640", 0640, true, false},
        {"a link to a link, 0600", 0600, false, true},
        {"a link to no file yet", 0, false, false},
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
        TemporaryFolder folder;
        const auto dotfiles = folder / "dotfiles";
        ASSERT_TRUE(dotfiles.createDirectory());
        const auto target = dotfiles.getChildFile("x.settings");
        if (c.mode != 0)
        {
            store(target, storageWith("soundField", "1"));
            ASSERT_EQ(::chmod(target.getFullPathName().toRawUTF8(), c.mode), 0);
        }
        const auto file = folder / "config/x.settings";
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        auto linkedTo = c.twoLinks ? dotfiles.getChildFile("middle.settings") : target;
        if (c.twoLinks)
        {
            ASSERT_EQ(::symlink("x.settings", linkedTo.getFullPathName().toRawUTF8()), 0);
        }
        const auto text = c.relative ? "../dotfiles/" + linkedTo.getFileName() : linkedTo.getFullPathName();
        ASSERT_EQ(::symlink(text.toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);

        const RenameStandIn standIn(&lookingRename);
        ASSERT_EQ(ValueTreeUtils::saveValueTree(file, storageWith("level", "2"), {blowfish()}).code, 0);

        EXPECT_TRUE(file.isSymbolicLink());
        EXPECT_EQ(juce::String(juce::File(file).getNativeLinkedTarget()), text);
        EXPECT_EQ(storedTree(target)[IDs::currentVisualizer].toString(), "level");
        EXPECT_EQ(storedTree(file)[IDs::currentVisualizer].toString(), "level");
        EXPECT_EQ(modeOf(target), c.mode != 0 ? c.mode : (0644 & ~umask));
        EXPECT_EQ(juce::File(seen.from).getParentDirectory(), dotfiles);
        EXPECT_EQ(seen.to, target.getFullPathName());
        EXPECT_EQ(childCount(file.getParentDirectory()), 1);
        EXPECT_EQ(childCount(dotfiles), c.twoLinks ? 2 : 1) << "no temporary file stays";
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
                            [](const juce::String&, const juce::String&) {}));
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
    EXPECT_EQ(made->boxes[0], "Error|Failed to load the plugin data.\r\n[Error]: Target exists but not a file.");
    made->storage.setCurrentVisualizer(kelvane::Visualizer::level);
    ASSERT_EQ(made->boxes.size(), 2u);
    EXPECT_EQ(made->boxes[1],
              "Error|Failed to save the plugin data.\r\n[ErrorCode]: Target exists but not a file.");

    // One that met a regular file first, and then the fifo.
    ASSERT_TRUE(juce::File(file).deleteFile());
    Instance met{file, lockName};
    met.storage.setPluginVersion("1");
    ASSERT_EQ(storedTree(file)[IDs::pluginVersion].toString(), "1");
    ASSERT_TRUE(juce::File(file).deleteFile());
    makeFifo(file);
    EXPECT_TRUE(pumpUntil([&] { return !met.boxes.empty(); })) << "the timer's round reports it";
    met.storage.setPluginVersion("2");
    EXPECT_TRUE(pumpUntil([&] { return met.boxes.size() >= 2; }));
    for (const auto& box : met.boxes)
        EXPECT_TRUE(box.endsWith("Target exists but not a file.")) << box;

    struct stat info{};
    ASSERT_EQ(::lstat(file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_FALSE(watchdog.hasFired()) << "something waited for the fifo's writer";
    made.reset();
}

} // namespace
