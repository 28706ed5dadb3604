#include "Engine/Models/ModelTestSupport.h"
#include "Standalone/StateFileNames.h"

#include <gtest/gtest.h>

namespace
{

using kelvane::standalone::StateFileNames;
using kelvane::test::TemporaryFolder;

// A home with a state file, a state saved without the extension, a folder
// and, where the row asks for it, ~/Documents.
struct Home
{
    explicit Home(bool withDocuments)
    {
        if (withDocuments)
        {
            EXPECT_TRUE(documents().createDirectory().wasOk());
        }
        EXPECT_TRUE((folder / "states").createDirectory().wasOk());
        EXPECT_TRUE((folder / "states/live.lumbrellstate").replaceWithText("x"));
        EXPECT_TRUE((folder / "states/old state").replaceWithText("x"));
    }

    juce::File documents() const { return folder / "Documents"; }
    StateFileNames::Places places() const { return {documents(), folder.get(), "Lumbrell Standard"}; }

    TemporaryFolder folder;
};

// Save proposes the last file while its folder is there, else the product's
// name with the extension in ~/Documents or the home; never a folder. Load
// proposes only a file that is there, else a folder to look in.
TEST(StateFileNamesTest, EachChooserProposesAFileItCanTakeOrAFolder)
{
    struct Case
    {
        const char* name;
        bool documents;
        const char* last; // relative to the home; "" for none
        const char* save; // what Save proposes, relative to the home
        const char* load; // what Load proposes
    };
    const Case cases[] = {
        {"nothing saved yet, with ~/Documents", true, "", "Documents/Lumbrell Standard.lumbrellstate", "Documents"},
        {"nothing saved yet, no ~/Documents", false, "", "Lumbrell Standard.lumbrellstate", ""},
        {"the last file", true, "states/live.lumbrellstate", "states/live.lumbrellstate",
         "states/live.lumbrellstate"},
        {"the last file, without the extension", false, "states/old state", "states/old state", "states/old state"},
        {"the last file removed since", true, "states/gone.lumbrellstate", "states/gone.lumbrellstate", "states"},
        {"the last file's folder removed since", true, "removed/live.lumbrellstate",
         "Documents/Lumbrell Standard.lumbrellstate", "Documents"},
        {"the last one a folder now", false, "states", "states/Lumbrell Standard.lumbrellstate", "states"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Home home(c.documents);
        const auto last = juce::String(c.last).isEmpty() ? juce::File() : home.folder / c.last;
        EXPECT_EQ(StateFileNames::forSave(last, home.places()).getFullPathName(),
                  (home.folder / c.save).getFullPathName());
        EXPECT_EQ(StateFileNames::forLoad(last, home.places()).getFullPathName(),
                  (home.folder / c.load).getFullPathName());
    }

    // A first save's file, once there, is what Load proposes with nothing else known.
    const Home home(true);
    const auto firstSave = home.documents().getChildFile("Lumbrell Standard.lumbrellstate");
    ASSERT_TRUE(firstSave.replaceWithText("x"));
    EXPECT_EQ(StateFileNames::forLoad({}, home.places()).getFullPathName(), firstSave.getFullPathName());
}

// A name typed without the extension gets it, unless it names what is there.
TEST(StateFileNamesTest, ATypedNameGetsTheExtensionUnlessItNamesWhatIsThere)
{
    const Home home(false);
    const auto folder = home.folder / "states";
    const std::pair<const char*, const char*> cases[] = {
        {"typed", "typed.lumbrellstate"},
        {"typed.lumbrellstate", "typed.lumbrellstate"},
        {"Typed.LUMBRELLSTATE", "Typed.LUMBRELLSTATE"},
        {"mix 1.2", "mix 1.2.lumbrellstate"},
        {"notes.txt", "notes.txt.lumbrellstate"},
        {"new/", "new.lumbrellstate"},
        {"sub/take", "sub/take.lumbrellstate"},
        {"old state", "old state"},
        {"live.lumbrellstate", "live.lumbrellstate"},
        {"../states", "../states"},
        {"", ""},
        {"  ", "  "},
    };
    for (const auto& [typed, named] : cases)
        EXPECT_EQ(StateFileNames::withExtension(folder, typed), juce::String(named)) << "typed: \"" << typed << "\"";
}

} // namespace
