/*
 * Checks the titles and messages of the boxes shown when a state file fails to load or save.
 * `notLoaded` takes either a file-access error (its kind plus the system's reason text) or a
 * verdict on the file's contents, together with the product's name. `notSaved` takes only a
 * file-access error. Each message is the file's full path, a blank line, the reason, a blank line
 * and a closing sentence that depends on the direction.
 */
#include "Standalone/StateFileMessages.h"

#include <gtest/gtest.h>

namespace
{

using kelvane::SavedStateVerdict;
using kelvane::FileIOUtils::ErrorInfo;
using kelvane::standalone::StateFileMessages;

// The file is never opened: the boxes only use its path.
const juce::File file("/home/mixer/Documents/scene 4.lumbrellstate");

// Every box names the file, says why in the system's words where it gave
// them, and that nothing was lost.
TEST(StateFileMessagesTest, EachBoxNamesTheFileAndWhy)
{
    const juce::String notLoaded = "The state was not loaded";
    const juce::String kept = "\n\nLumbrell Standard keeps the state it had.";
    const juce::String notSaved = "The state was not saved";
    const juce::String unchanged = "\n\nNothing was written there; a file already there is unchanged.";
    const juce::String path = file.getFullPathName() + "\n\n";

    struct Case
    {
        const char* name;
        StateFileMessages::Box box;
        juce::String title, message;
    };
    // The system's reason is shown with its first letter lowercased and one full stop. "The file
    // is larger than 1 MiB." keeps its single full stop. `readFailed` with no reason falls back to
    // a fixed text, and `notAFile` shows its own text in both directions.
    const Case cases[] = {
        {"unreadable", StateFileMessages::notLoaded(file, {ErrorInfo::openFailed, "Permission denied"}, "Lumbrell Standard"),
         notLoaded, path + "It cannot be read: permission denied." + kept},
        {"gone", StateFileMessages::notLoaded(file, {ErrorInfo::openFailed, "No such file or directory"}, "Lumbrell Standard"),
         notLoaded, path + "It cannot be read: no such file or directory." + kept},
        {"too large", StateFileMessages::notLoaded(file, {ErrorInfo::readFailed, "The file is larger than 1 MiB."}, "Lumbrell Standard"),
         notLoaded, path + "It cannot be read: the file is larger than 1 MiB." + kept},
        {"failing disk without a reason", StateFileMessages::notLoaded(file, {ErrorInfo::readFailed, {}}, "Lumbrell Standard"),
         notLoaded, path + "It cannot be read: failed to read the file." + kept},
        {"a pipe", StateFileMessages::notLoaded(file, {ErrorInfo::notAFile, {}}, "Lumbrell Standard"), notLoaded,
         path + "It is not a regular file: a pipe, a device or a folder holds no state." + kept},
        {"empty", StateFileMessages::notLoaded(file, SavedStateVerdict::empty, "Lumbrell Standard"), notLoaded,
         path + "The file is empty." + kept},
        {"another file", StateFileMessages::notLoaded(file, SavedStateVerdict::notAState, "Lumbrell Standard"),
         notLoaded, path + "It is not a state of Lumbrell Standard." + kept},
        {"damaged", StateFileMessages::notLoaded(file, SavedStateVerdict::damaged, "Lumbrell Standard"), notLoaded,
         path + "It is a state of Lumbrell Standard, but damaged: cut off, or changed after it was saved." + kept},
        {"read-only folder", StateFileMessages::notSaved(file, {ErrorInfo::openFailed, "Read-only file system"}),
         notSaved, path + "It cannot be written: read-only file system." + unchanged},
        {"full disk", StateFileMessages::notSaved(file, {ErrorInfo::writeFailed, "No space left on device"}),
         notSaved, path + "It cannot be written: no space left on device." + unchanged},
        {"a pipe in its place", StateFileMessages::notSaved(file, {ErrorInfo::notAFile, {}}), notSaved,
         path + "It is not a regular file: a pipe, a device or a folder holds no state." + unchanged},
    };
    for (const auto& c : cases)
    {
        // Names the failing case in the test output.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.box.title, c.title);
        EXPECT_EQ(c.box.message, c.message);
    }
}

} // namespace
