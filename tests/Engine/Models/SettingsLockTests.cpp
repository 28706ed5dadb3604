/*
 * Runs one test over three ways of making the settings lock unusable: a missing temporary folder,
 * a lock folder owned by another user, and a fifo in place of the lock file. For each row it
 * points SharedInterProcessLock at a fresh temporary folder, breaks the lock, then starts an
 * instance. It checks that one load-error box names the cause, that the log names it without
 * speaking of a busy lock, and that no settings file is written. It then mends the lock and checks
 * that the next change is saved and the box closes. It breaks the lock again, expects a second
 * save-error box and a second pair of log lines, and mends it once more.
 */
#include "Engine/Models/IDs.h"
#include "ModelTestSupport.h"
#include "SynchronizerTestSupport.h"
#include "support/WatcherFaults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace
{

using kelvane::SharedInterProcessLock;
using kelvane::Visualizer;
using kelvane::test::Instance;
using kelvane::test::SynchronizerTest;
using kelvane::test::storedTree;
namespace IDs = kelvane::IDs;

// A settings lock that cannot be used at all: nothing can be read or saved.
// The user is told once while it lasts, as of a failed read or save, and the
// log names the cause, not a busy lock. Once the lock can be used the change
// is saved; a later spell is told and logged again.
TEST_F(SynchronizerTest, ALockThatCannotBeUsedIsShownOnceWhileItLasts)
{
    // Each row pairs a way to break the lock with the way to undo it; breakIt runs twice per row,
    // so it must work again after mendIt.
    struct Case
    {
        const char* name;
        const char* cause; // in the log
        std::function<void(const juce::File& temporary, const juce::File& lockFile)> breakIt;
        std::function<void(const juce::File& temporary, const juce::File& lockFile)> mendIt;
        // It makes a folder of another user, which only root can.
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"a temporary folder where the lock folder cannot be made", "cannot make the folder",
         [](const juce::File& temporary, const juce::File&) { ASSERT_TRUE(temporary.deleteRecursively()); },
         [](const juce::File& temporary, const juce::File&) { ASSERT_TRUE(temporary.createDirectory()); }},
        {"another user's lock folder", "belongs to another user",
         [](const juce::File&, const juce::File& lockFile)
         {
             const auto userFolder = lockFile.getParentDirectory();
             ASSERT_TRUE(userFolder.createDirectory());
             // Hands the lock's parent folder to a uid and gid other than the test's; giving a
             // file to another owner fails unless run as root, hence needsRoot.
             ASSERT_EQ(::chown(userFolder.getFullPathName().toRawUTF8(), 65534, 65534), 0);
         },
         [](const juce::File&, const juce::File& lockFile)
         { ASSERT_TRUE(lockFile.getParentDirectory().deleteRecursively()); },
         true},
        {"a fifo as the lock file", "is not a file of this user",
         [](const juce::File&, const juce::File& lockFile)
         {
             ASSERT_TRUE(lockFile.getParentDirectory().createDirectory());
             // The folder is made the user's own with owner-only rights, so the cause the log
             // names is the fifo, not the folder.
             ASSERT_EQ(::chmod(lockFile.getParentDirectory().getFullPathName().toRawUTF8(), 0700), 0);
             // Clears any lock file left there, so mkfifo does not fail on an existing path.
             lockFile.deleteFile();
             ASSERT_EQ(::mkfifo(lockFile.getFullPathName().toRawUTF8(), 0600), 0);
         },
         [](const juce::File&, const juce::File& lockFile) { ASSERT_TRUE(lockFile.deleteFile()); }},
    };

    // Its destructor runs on every exit from the test, including an early return from a fatal
    // ASSERT, so later tests get the original temporary folder back.
    struct Restore
    {
        juce::File before = SharedInterProcessLock::getTemporaryFolder();
        ~Restore() { SharedInterProcessLock::setTemporaryFolder(before); }
    } restore;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !kelvane::test::isRoot())
        {
            kelvane::test::skipRow(c.name, "only root can make a folder of another user");
            continue;
        }
        // &c - cases is the row's index, so rows get locks-0, locks-1 and locks-2 and never share
        // a folder.
        const auto temporary = folder / (juce::String("locks-") + juce::String(&c - cases));
        ASSERT_TRUE(temporary.createDirectory());
        SharedInterProcessLock::setTemporaryFolder(temporary);
        const auto lockFile = SharedInterProcessLock::getFile(lockName);
        c.breakIt(temporary, lockFile);
        // An ASSERT inside a lambda returns only from the lambda; HasFatalFailure catches that and
        // stops the loop.
        if (HasFatalFailure())
            break;

        kelvane::test::LogCapture log;
        {
            // Scoped so the instance is gone before the settings file is deleted below.
            Instance instance{file, lockName};
            instance.storage.setCurrentVisualizer(Visualizer::level);
            instance.storage.setCurrentVisualizer(Visualizer::soundField);
            ASSERT_EQ(instance.boxes.size(), 1u) << log.lines().joinIntoString("\n");
            // At the start only a read is owed; the changes after it add no box.
            EXPECT_TRUE(instance.boxes[0].startsWith("Error|Failed to load")) << instance.boxes[0];
            EXPECT_TRUE(instance.boxes[0].contains("The settings lock cannot be used: ")) << instance.boxes[0];
            EXPECT_TRUE(instance.boxes[0].contains(c.cause)) << instance.boxes[0];
            const auto logged = log.lines().joinIntoString("\n");
            EXPECT_TRUE(logged.contains(c.cause)) << logged;
            EXPECT_FALSE(logged.contains("another instance holds")) << logged;
            // No save has succeeded, so the settings file must not exist yet.
            EXPECT_FALSE(file.exists());

            c.mendIt(temporary, lockFile);
            instance.storage.setCurrentVisualizer(Visualizer::level);
            EXPECT_EQ(storedTree(file)[IDs::currentVisualizer].toString(), "level");
            EXPECT_EQ(instance.boxes.size(), 1u);
            // boxesUp counts the boxes still shown; the successful read after mending closes the
            // first one.
            EXPECT_EQ(instance.boxesUp(), 0) << "the box closes once the file is read again";

            // A new spell is told again, and logged again by the lock and by
            // the settings.
            const auto count = [&log](const char* text)
            {
                const auto lines = log.lines();
                return std::count_if(lines.begin(), lines.end(),
                                     [text](const juce::String& line) { return line.contains(text); });
            };
            const auto* const lockLine = "cannot be used, so it is not entered";
            const auto* const settingsLine = "Settings: the settings lock cannot be used";
            // One line each so far, from the first spell; after the lock breaks again both counts
            // must reach 2.
            EXPECT_EQ(count(lockLine), 1);
            EXPECT_EQ(count(settingsLine), 1);
            c.breakIt(temporary, lockFile);
            instance.storage.setCurrentVisualizer(Visualizer::soundField);
            ASSERT_EQ(instance.boxes.size(), 2u);
            EXPECT_TRUE(instance.boxes[1].startsWith("Error|Failed to save")) << "a change is owed";
            EXPECT_EQ(count(lockLine), 2) << log.lines().joinIntoString("\n");
            EXPECT_EQ(count(settingsLine), 2) << log.lines().joinIntoString("\n");
            c.mendIt(temporary, lockFile);
            instance.storage.setCurrentVisualizer(Visualizer::level);
            EXPECT_EQ(storedTree(file)[IDs::currentVisualizer].toString(), "level");
        }
        // Removes the saved file so the next row's instance again starts with nothing to read.
        ASSERT_TRUE(file.deleteFile());
    }
}

} // namespace
