#include "Engine/Models/ModelTestSupport.h"
#include "Platform/SharedInterProcessLock.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace
{

// The lock files of the tests' own names (see uniqueLockName) stay out of
// the user's real lock folder: the locks are kept in a folder of this run,
// which the tests' other processes use too, until the framework has shut down
// (its last attempts at owed settings take the lock). What a test leaves in
// the real folder anyway fails the run and is removed.
class LocksStayInTheirOwnFolder : public ::testing::Environment
{
public:
    explicit LocksStayInTheirOwnFolder(const juce::File& runFolder) : folder(runFolder)
    {
        folder.createDirectory();
        // Every user's lock folder goes in it, as in the temporary folder.
        ::chmod(folder.getFullPathName().toRawUTF8(), 01777);
        kelvane::SharedInterProcessLock::setTemporaryFolder(folder);
        setenv("KELVANE_TEST_LOCK_FOLDER", folder.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        const juce::File realFolder("/tmp/kelvane-locks-" + juce::String(static_cast<juce::int64>(::geteuid())));
        const auto pattern = "kelvane-test-lock-" + kelvane::test::runToken() + "-*";
        juce::StringArray left;
        for (const auto& entry : juce::RangedDirectoryIterator(realFolder, false, pattern,
                                                                juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
        {
            left.add(entry.getFile().getFileName());
            entry.getFile().deleteRecursively(false);
        }
        EXPECT_TRUE(left.isEmpty()) << "lock files left in " << realFolder.getFullPathName() << ": "
                                    << left.joinIntoString(" ");
    }

private:
    juce::File folder;
};

} // namespace

// The thread that runs the tests is the message thread, so asynchronous
// messages, timers and callAsync are exercised for real.
int main(int argc, char** argv)
{
    // Headless whatever the environment says. The test window's peer has no
    // native window, so with an X display open the framework would send it
    // cursor changes the server rejects (BadWindow ends the process), and
    // screens, scale and clipboard would be the developer's desktop. Without
    // DISPLAY the framework tries ":0.0", so the name is one the X library
    // refuses before connecting anywhere (it has no colon). Tests that need a
    // real window start their own Xvfb through xvfb-run, which gives those
    // child processes a display of their own.
    setenv("DISPLAY", "no-display-in-tests", 1);

    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto locks = juce::File::getSpecialLocation(juce::File::tempDirectory)
                           .getChildFile("kelvane-test-locks-" + juce::Uuid().toString());
    ::testing::AddGlobalTestEnvironment(new LocksStayInTheirOwnFolder(locks));

    // Plug-in instances made by tests write their shared settings file: keep
    // it, and anything else under the user's home, inside a throw-away folder.
    const auto home = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getChildFile("kelvane-test-home-" + juce::Uuid().toString());
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv("XDG_CONFIG_HOME", home.getChildFile(".config").getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    locks.deleteRecursively(false);
    return result;
}
