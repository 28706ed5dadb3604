#pragma once

#include "Engine/Models/GenericValueTreeFileSynchronizer.h"
#include "Engine/Models/IDs.h"
#include "Engine/Models/SettingsFile.h"
#include "Engine/Models/SettingsRoundsTimer.h"
#include "Engine/Models/ValueTreeSharedStorage.h"
#include "Engine/Models/ValueTreeUtils.h"
#include "Platform/ProcessFileSizeLimit.h"
#include "Platform/SharedInterProcessLock.h"
#include "ModelTestSupport.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>

#include <vector>

namespace kelvane::test
{

inline const juce::String key{"abcdefgh"};

// One plug-in instance's shared storage, kept in step with a settings file.
// Its boxes are kept as "title|message", each with whether it is still up.
struct Instance
{
    Instance(const juce::File& file, const juce::String& lockName)
        : synchronizer(storage, file, key, lockName,
                       [this](const juce::String& title, const juce::String& message)
                       {
                           boxes.push_back(title + "|" + message);
                           up.push_back(true);
                           return [this, index = up.size() - 1] { up[index] = false; };
                       })
    {
        storage.addChangeListener(&changes);
    }

    ~Instance() { storage.removeChangeListener(&changes); }

    // The version written as the plug-in writes it when it is made.
    void writeVersion(const juce::String& version)
    {
        synchronizer.changeAsThePlugIn([&] { storage.setPluginVersion(version); });
    }

    int boxesUp() const { return static_cast<int>(std::count(up.begin(), up.end(), true)); }

    juce::ValueTree tree{IDs::sharedStorage};
    ValueTreeSharedStorage storage{tree};
    std::vector<juce::String> boxes;
    std::vector<bool> up;
    GenericValueTreeFileSynchronizer synchronizer;
    CountingChangeListener changes;
};

// The line of a box that names the settings file.
inline juce::String fileLine(const juce::File& file)
{
    return "\r\n[File]: " + file.getFullPathName();
}

// The tree in the file as it is stored, with the times of its changes.
inline juce::ValueTree rawStoredTree(const juce::File& file, const juce::String& cipherKey = key)
{
    auto loaded = ValueTreeUtils::loadValueTree(
        file, {std::make_shared<FileIOUtils::BlowFishEncryptionTranslator>(cipherKey)});
    return std::holds_alternative<juce::ValueTree>(loaded) ? std::get<juce::ValueTree>(loaded)
                                                           : juce::ValueTree();
}

// The settings in the file, as an instance takes them.
inline juce::ValueTree storedTree(const juce::File& file, const juce::String& cipherKey = key)
{
    auto tree = rawStoredTree(file, cipherKey);
    if (tree.isValid())
        tree.removeChild(tree.getChildWithName("changeTimes"), nullptr);
    return tree;
}

inline void store(const juce::File& file, const juce::ValueTree& tree, const juce::String& cipherKey = key)
{
    ASSERT_EQ(ValueTreeUtils::saveValueTree(
                  file, tree, {std::make_shared<FileIOUtils::BlowFishEncryptionTranslator>(cipherKey)})
                  .code,
              0);
}

inline juce::ValueTree storageWith(const juce::String& visualizer, const juce::var& version = {})
{
    juce::ValueTree tree{IDs::sharedStorage};
    tree.setProperty(IDs::currentVisualizer, visualizer, nullptr);
    if (!version.isVoid())
        tree.setProperty(IDs::pluginVersion, version, nullptr);
    return tree;
}

// Limits the size of the files this process writes while it lives, with
// SIGXFSZ ignored, so that a write past the limit fails (as on a full disk or
// a quota) rather than ending the tests; reads are not touched.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes) : previousHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &previous);
        const rlimit limited{bytes, previous.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous{};
    void (*previousHandler)(int);
};

// Puts a write of the saves' content in place of the system's while it lives:
// it fails with the error given, as a full disk or a failing device does, or
// passes the write on (no error). Counts the saves that got as far as their
// write (through the file-size limit each of them looks at first, which is
// the process's own).
class WriteStandIn
{
public:
    WriteStandIn()
    {
        FileIOUtils::writeFunction = &write;
        FileIOUtils::fileSizeLimitFunction = &limit;
    }
    ~WriteStandIn()
    {
        FileIOUtils::writeFunction = nullptr;
        FileIOUtils::fileSizeLimitFunction = nullptr;
        error = 0;
    }

    WriteStandIn(const WriteStandIn&) = delete;
    WriteStandIn& operator=(const WriteStandIn&) = delete;

    void failWith(int systemError) { error = systemError; }
    int savesTried() const { return count; }

private:
    static ssize_t write(int fd, const void* data, std::size_t size)
    {
        if (const int failure = error.load(); failure != 0)
        {
            errno = failure;
            return -1;
        }
        return ::write(fd, data, size);
    }

    static std::uint64_t limit()
    {
        ++count;
        return ProcessFileSizeLimit::get();
    }

    static inline std::atomic<int> error{0};
    static inline std::atomic<int> count{0};
};

struct SynchronizerTest : ::testing::Test
{
    TemporaryFolder folder;
    juce::String lockName = uniqueLockName();
    juce::File file = SettingsFile::locate("Lumbrell Standard", folder / "base");

    // What the test's instances still owe when it ends (a save that kept
    // failing) is dropped: retried during a later test, its tries and log
    // lines would count as that test's, and it would write into this test's
    // folder once it is gone. Every instance is gone by then, so no
    // coordinator stays in use.
    void TearDown() override
    {
        SettingsRoundsTimer::dropKept();
        EXPECT_TRUE(pumpUntil([] { return SettingsRoundsTimer::atRest(); }))
            << "a settings coordinator is still in use after the test";
    }

    ~SynchronizerTest() override
    {
        SharedInterProcessLock::getFile(lockName).deleteFile();
    }
};

} // namespace kelvane::test
