/*
 * Tests file loading and saving: error texts, missing paths and directories at file paths, folder
 * creation under concurrent saves, the plain and BlowFish-enciphered formats, lenient reading,
 * damaged content, and saves that fail or exceed a file-size limit. Loads return a variant that
 * holds either the value or an ErrorInfo, and saves return an ErrorInfo whose code 0 means
 * success. Tests compare the bytes on disk before and after and count the folder's children to
 * show that a failed save leaves the previous file whole and no temporary file behind. The
 * size-limit cases run a helper executable in its own process, and the last test covers the id
 * helpers on tree children.
 */
#include "Engine/Models/FileIOUtils.h"
#include "Engine/Models/IDs.h"
#include "Engine/Models/ValueTreeUtils.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace
{

using namespace kelvane::FileIOUtils;
namespace ValueTreeUtils = kelvane::ValueTreeUtils;
using kelvane::test::TemporaryFolder;

// Most tests use this default key; the shared pointer goes into the save or load option by brace
// initialisation.
std::shared_ptr<BlowFishEncryptionTranslator> blowfish(const juce::String& key = "abcdefgh")
{
    return std::make_shared<BlowFishEncryptionTranslator>(key);
}

juce::ValueTree sampleTree()
{
    // A root with two string properties that serves as the reference content for round trips.
    juce::ValueTree tree{kelvane::IDs::sharedStorage};
    tree.setProperty(kelvane::IDs::currentVisualizer, "level", nullptr);
    tree.setProperty(kelvane::IDs::pluginVersion, "1.14.5", nullptr);
    return tree;
}

juce::ValueTree loadedTree(const FileIOResult<juce::ValueTree>& result)
{
    // A wrong alternative fails the test but still yields an invalid tree, so the caller's later
    // checks keep running.
    EXPECT_TRUE(std::holds_alternative<juce::ValueTree>(result));
    return std::holds_alternative<juce::ValueTree>(result) ? std::get<juce::ValueTree>(result)
                                                           : juce::ValueTree();
}

// Saves the sample tree enciphered and returns the bytes on disk.
juce::MemoryBlock saveSample(const juce::File& file)
{
    // Returns the bytes even if the save fails, so later comparisons still have something to
    // compare.
    EXPECT_EQ(ValueTreeUtils::saveValueTree(file, sampleTree(), {blowfish()}).code, 0);
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

juce::int32 errorCode(const FileIOResult<juce::ValueTree>& result)
{
    // A loaded tree counts as code 0.
    return std::holds_alternative<ErrorInfo>(result) ? std::get<ErrorInfo>(result).code : 0;
}

TEST(ErrorInfoTest, EveryCodeHasItsFixedText)
{
    // Codes 0 to 8 follow the table; 8 and any unlisted code such as -1 give "Unknown error.".
    const std::pair<int, const char*> texts[] = {
        {0, "No error."},
        {1, "File is not found."},
        {2, "Target exists but not a file."},
        {3, "Failed to open the file."},
        {4, "Can't write because of permission errors."},
        {5, "Failed to create directories."},
        {6, "Failed to read the file."},
        {7, "Failed to write the file."},
        {8, "Unknown error."},
        {-1, "Unknown error."},
    };
    for (const auto& [code, text] : texts)
        EXPECT_EQ((ErrorInfo{code, {}}.getText()), text) << code;
}

// A file the user chose and that went meanwhile is an error with its reason.
TEST(FileIOUtilsTest, MissingFileIsAnEmptyTextAndNoTreeButNoBytes)
{
    TemporaryFolder folder;
    const auto missing = folder / "missing.settings";
    // A path below a regular file names no file either.
    const auto blocker = folder / "blocker";
    ASSERT_TRUE(blocker.replaceWithText("x"));
    // The info text is the operating system's reason for the failed open.
    const std::pair<juce::File, const char*> absent[] = {
        {missing, "No such file or directory"},
        {blocker.getChildFile("x.settings"), "Not a directory"},
    };

    for (const auto& [path, why] : absent)
    {
        SCOPED_TRACE(path.getFullPathName());
        // A missing file reads as an empty string and an invalid tree with no error; only
        // loadFileAsData reports openFailed.
        const auto text = loadFileAsString(path, {blowfish()});
        ASSERT_TRUE(std::holds_alternative<juce::String>(text));
        EXPECT_TRUE(std::get<juce::String>(text).isEmpty());
        EXPECT_FALSE(loadedTree(ValueTreeUtils::loadValueTree(path)).isValid());

        const auto data = kelvane::FileIOUtils::loadFileAsData(path);
        ASSERT_TRUE(std::holds_alternative<ErrorInfo>(data));
        EXPECT_EQ(std::get<ErrorInfo>(data).code, ErrorInfo::openFailed);
        EXPECT_EQ(std::get<ErrorInfo>(data).info, why);
    }

    // The bytes start with a zero byte, so an exact match shows the data is read as binary and not
    // cut at the zero.
    ASSERT_TRUE(missing.replaceWithData("\0\1\2", 3));
    const auto bytes = kelvane::FileIOUtils::loadFileAsData(missing);
    ASSERT_TRUE(std::holds_alternative<juce::MemoryBlock>(bytes));
    EXPECT_EQ(std::get<juce::MemoryBlock>(bytes), juce::MemoryBlock("\0\1\2", 3));
}

TEST(FileIOUtilsTest, DirectoryInPlaceOfTheFileIsRefusedBothWays)
{
    TemporaryFolder folder;
    const auto directory = folder / "taken.settings";
    directory.createDirectory();

    // The path exists but is a directory, so load and save both report notAFile, and the directory
    // survives.
    EXPECT_EQ(errorCode(ValueTreeUtils::loadValueTree(directory)), ErrorInfo::notAFile);
    const auto saved = ValueTreeUtils::saveValueTree(directory, sampleTree());
    EXPECT_EQ(saved.code, ErrorInfo::notAFile);
    EXPECT_EQ(saved.getText(), "Target exists but not a file.");
    EXPECT_TRUE(directory.isDirectory());
}

TEST(FileIOUtilsTest, SaveCreatesMissingFoldersAndRoundTrips)
{
    TemporaryFolder folder;
    const auto file = folder / "a/b/c/x.settings";
    // A null translator means the plain format; both passes overwrite the same path.
    for (auto translator : {std::shared_ptr<BlowFishEncryptionTranslator>(), blowfish()})
    {
        EXPECT_EQ(ValueTreeUtils::saveValueTree(file, sampleTree(), {translator}).code, 0);
        EXPECT_TRUE(
            loadedTree(ValueTreeUtils::loadValueTree(file, {translator})).isEquivalentTo(sampleTree()));
    }
    // Nothing but the target is left behind.
    EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

TEST(FileIOUtilsTest, SavesThatMakeTheSameFoldersAtOnceAllSucceed)
{
    // Several writers make the same missing folders at the same moment, as
    // instances started together do; a folder another one made first is no
    // failure.
    TemporaryFolder folder;
    constexpr int rounds = 20;
    constexpr int writers = 4;
    for (int round = 0; round < rounds; ++round)
    {
        // Each round uses new folder names, so all the writers race to create the same missing
        // folders.
        const auto fresh = folder / (juce::String(round) + "/a/b");
        // The latch holds every thread until all four have arrived, so the saves start together.
        std::latch start{writers};
        std::vector<std::thread> threads;
        // Atomic because all the threads may increment it at once.
        std::atomic<int> failures{0};
        for (int writer = 0; writer < writers; ++writer)
            threads.emplace_back(
                [&, writer]
                {
                    // Each writer has its own file name inside the shared folders.
                    const auto file = fresh.getChildFile(juce::String(writer) + ".settings");
                    start.arrive_and_wait();
                    if (ValueTreeUtils::saveValueTree(file, sampleTree()).isError())
                        ++failures;
                });
        for (auto& thread : threads)
            thread.join();

        ASSERT_EQ(failures.load(), 0) << "round " << round;
        // Every writer's file must exist after the join.
        EXPECT_EQ(fresh.getNumberOfChildFiles(juce::File::findFiles), writers);
    }
}

TEST(FileIOUtilsTest, PlainSaveIsTheDefaultXmlText)
{
    TemporaryFolder folder;
    const auto file = folder / "plain.settings";
    ASSERT_EQ(ValueTreeUtils::saveValueTree(file, sampleTree()).code, 0);
    // Without a translator the file is exactly toXmlString() in its default format.
    EXPECT_EQ(file.loadFileAsString(), sampleTree().toXmlString());
}

TEST(FileIOUtilsTest, FolderThatCannotBeCreatedGivesCode5WithInfo)
{
    // A path below a regular file can never be made, whoever runs this.
    TemporaryFolder folder;
    const auto blocker = folder / "blocker";
    ASSERT_TRUE(blocker.replaceWithText("x"));

    // The folder can't be made below a regular file; code 5 comes back with a reason, and the
    // blocking file keeps its text.
    const auto result = ValueTreeUtils::saveValueTree(blocker.getChildFile("sub/x.settings"), sampleTree());
    EXPECT_EQ(result.code, ErrorInfo::createDirectoriesFailed);
    EXPECT_TRUE(result.info.isNotEmpty());
    EXPECT_EQ(blocker.loadFileAsString(), "x");
}

TEST(BlowFishTranslatorTest, EncipheredLengthIsPaddedToTheNextBlock)
{
    TemporaryFolder folder;
    const auto file = folder / "x.settings";
    for (int extra = 0; extra < 10; ++extra)
    {
        auto tree = sampleTree();
        tree.setProperty("pad", juce::String::repeatedString("p", extra), nullptr);
        // The length is counted in UTF-8 bytes, since the cipher works on bytes.
        const auto textLength = static_cast<juce::int64>(tree.toXmlString().getNumBytesAsUTF8());

        ASSERT_EQ(ValueTreeUtils::saveValueTree(file, tree, {blowfish()}).code, 0);
        // The size always grows to the next multiple of 8, by a whole block when already aligned:
        // 43 bytes become 48, and 40 bytes also become 48.
        EXPECT_EQ(file.getSize(), textLength + 8 - textLength % 8) << extra;
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        EXPECT_FALSE(bytes.toString().startsWith("<?xml")) << "the content is enciphered";
    }
}

TEST(BlowFishTranslatorTest, EncipheringMatchesTheFrameworkCipher)
{
    TemporaryFolder folder;
    const auto file = folder / "x.settings";
    ASSERT_EQ(ValueTreeUtils::saveValueTree(file, sampleTree(), {blowfish("qwertyui")}).code, 0);

    const auto text = sampleTree().toXmlString();
    juce::MemoryBlock expected(text.toRawUTF8(), text.getNumBytesAsUTF8());
    // The framework's BlowFish with the same 8-byte key must give exactly the bytes on disk.
    juce::BlowFish("qwertyui", 8).encrypt(expected);

    juce::MemoryBlock written;
    ASSERT_TRUE(file.loadFileAsData(written));
    EXPECT_EQ(written, expected);
}

TEST(BlowFishTranslatorTest, LenientReadingOfContentThatIsNotEnciphered)
{
    TemporaryFolder folder;
    const auto file = folder / "x.settings";

    struct Case
    {
        const char* name;
        juce::String content;
        bool readBackUnchanged;
    };
    const auto xml = sampleTree().toXmlString(juce::XmlElement::TextFormat().singleLine());
    // A space is appended if needed so notBlockSized is never a multiple of 8; blockSized then
    // pads with spaces up to one, for example 83 characters plus 5 spaces to 88. The tree is
    // ASCII, so characters equal bytes.
    const auto notBlockSized = xml.length() % 8 == 0 ? xml + " " : xml;
    const auto blockSized = notBlockSized + juce::String::repeatedString(" ", 8 - notBlockSized.length() % 8);
    // A length that is not a whole number of blocks can't be cipher text and reads back as is;
    // whole blocks get deciphered into other bytes; empty stays empty.
    const Case cases[] = {
        {"plain, not a whole number of blocks", notBlockSized, true},
        {"plain, whole blocks", blockSized, false},
        {"empty", {}, true},
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE(file.replaceWithText(c.content, false, false, nullptr));
        const auto loaded = loadFileAsString(file, {blowfish()});
        ASSERT_TRUE(std::holds_alternative<juce::String>(loaded)) << c.name;
        EXPECT_EQ(std::get<juce::String>(loaded) == c.content, c.readBackUnchanged) << c.name;
        // Nothing readable comes out, so no tree either, and no error.
        if (!c.readBackUnchanged)
        {
            // The deciphered bytes parse to no tree, and no error is reported either.
            EXPECT_FALSE(loadedTree(ValueTreeUtils::loadValueTree(file, {blowfish()})).isValid()) << c.name;
        }
    }
}

TEST(ValueTreeLoadTest, DamagedFilesGiveNoTreeAndNoError)
{
    TemporaryFolder folder;
    const auto goodBytes = saveSample(folder / "good.settings");

    // A fixed seed keeps the random cases the same on every run.
    juce::Random random(1234);
    const auto randomBytes = [&random](size_t size)
    {
        juce::MemoryBlock block(size);
        random.fillBitsRandomly(block.getData(), block.getSize());
        return block;
    };
    // Takes the first size bytes of the good enciphered file.
    const auto cut = [&goodBytes](size_t size) { return juce::MemoryBlock(goodBytes.getData(), size); };
    juce::MemoryBlock otherKey;
    {
        const auto other = folder / "other.settings";
        // The same tree under another key, which the default key must not read.
        ValueTreeUtils::saveValueTree(other, sampleTree(), {blowfish("zzzzzzzz")});
        other.loadFileAsData(otherKey);
    }

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        {"random bytes, whole blocks", randomBytes(4096)},
        {"random bytes, odd size", randomBytes(1001)},
        {"another key", otherKey},
        {"truncated to whole blocks", cut(goodBytes.getSize() / 16 * 8)},
        {"truncated mid-block", cut(goodBytes.getSize() / 2 + 3)},
        {"one byte short", cut(goodBytes.getSize() - 1)},
        {"empty", {}},
        {"zero bytes", juce::MemoryBlock(64, true)},
    };

    const auto file = folder / "damaged.settings";
    for (const auto& [name, bytes] : cases)
    {
        ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
        const auto result = ValueTreeUtils::loadValueTree(file, {blowfish()});
        // Damaged content is no error: the code is 0, and the tree is invalid.
        EXPECT_EQ(errorCode(result), 0) << name;
        EXPECT_FALSE(loadedTree(result).isValid()) << name << " " << loadedTree(result).toXmlString();
    }
}

TEST(ValueTreeLoadTest, NoTruncationOfAFilePassesForOtherSettings)
{
    TemporaryFolder folder;
    const auto file = folder / "cut.settings";
    auto tree = sampleTree();
    juce::ValueTree child{"CHILD"};
    // The characters that must be escaped in XML let some cuts fall inside an entity.
    child.setProperty("note", "a > b & c", nullptr);
    tree.appendChild(child, nullptr);
    const auto text = tree.toXmlString();

    // Every prefix from 1 character up to one short of the full text is tried.
    for (int length = 1; length < text.length(); ++length)
    {
        ASSERT_TRUE(file.replaceWithText(text.substring(0, length), false, false, nullptr));
        const auto loaded = loadedTree(ValueTreeUtils::loadValueTree(file));
        // Only the line end after the last tag may go missing.
        EXPECT_TRUE(!loaded.isValid() || loaded.isEquivalentTo(tree))
            << length << ": " << loaded.toXmlString();
    }
}

// Writes part of the content, then reports a failure.
struct FailingTranslator : ISaveTranslator
{
    // Writes a partial tag straight into the target stream without calling the writer, then
    // reports writeFailed, so the target sees a half-written file.
    ErrorInfo write(juce::OutputStream* stream, std::function<ErrorInfo(juce::OutputStream*)>) override
    {
        stream->writeText("<SHARED_STORAGE currentVis", false, false, nullptr);
        return {ErrorInfo::writeFailed, {}};
    }
};

TEST(ValueTreeSaveTest, FailedSaveLeavesThePreviousFileAndNoTemporaryFile)
{
    TemporaryFolder folder;
    const auto file = folder / "x.settings";
    const auto before = saveSample(file);

    auto changed = sampleTree();
    changed.setProperty(kelvane::IDs::currentVisualizer, "soundField", nullptr);
    // The failure code is passed through unchanged to the caller.
    EXPECT_EQ(ValueTreeUtils::saveValueTree(file, changed, {std::make_shared<FailingTranslator>()}).code,
              ErrorInfo::writeFailed);

    juce::MemoryBlock after;
    file.loadFileAsData(after);
    // The previous bytes survive, and the folder holds only the target, so no temporary file was
    // left.
    EXPECT_EQ(after, before);
    EXPECT_EQ(folder.get().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

// The save in a process of its own under a file-size limit, with SIGXFSZ
// ignored or at its default (as most hosts leave it: a write past the limit
// then ends the process). Returns what the process printed, nothing when it
// was ended.
juce::String saveUnderSizeLimit(const juce::File& file, juce::int64 limit, int padding,
                                const juce::String& key, bool signalIgnored)
{
    // Runs the LimitedSave executable beside the test binary with the file, the limit, the new
    // visualizer value, the padding, the key or "-" for none, and the signal mode.
    const juce::StringArray args{juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                                     .getSiblingFile("LimitedSave")
                                     .getFullPathName(),
                                 file.getFullPathName(),
                                 juce::String(limit),
                                 "soundField",
                                 juce::String(padding),
                                 key.isNotEmpty() ? key : juce::String("-"),
                                 signalIgnored ? "ignore" : "default"};
    juce::ChildProcess process;
    // The text stands in for output, so the caller's comparison fails with a readable message.
    if (!process.start(args))
        return "not started";
    return process.readAllProcessOutput().trim();
}

// A save larger than the process's file-size limit, through the plain or the
// enciphered writer, in one write of the stream's buffer or in several, is
// refused before it writes, whatever the process does on SIGXFSZ: the process
// lives, the error says why, and the previous file stays whole with no
// temporary file beside it. A save that just fits is made.
TEST(ValueTreeSaveTest, ASaveLargerThanTheFileSizeLimitIsRefusedAndLeavesThePreviousFile)
{
    struct Case
    {
        const char* name;
        const char* key;
        int padding;
        // The limit as a share of the new content's length, or how many
        // bytes less when negative.
        double share;
    };
    const Case cases[] = {
        {"plain, half", "", 0, 0.5},
        {"plain, all but the last byte", "", 0, -1},
        {"plain, no byte at all", "", 0, 0},
        {"enciphered, half", "abcdefgh", 0, 0.5},
        {"enciphered, all but the last byte", "abcdefgh", 0, -1},
        {"plain, larger than the stream's buffer, half", "", 100000, 0.5},
        {"enciphered, larger than the stream's buffer, half", "abcdefgh", 100000, 0.5},
        {"plain, just fits", "", 0, 1},
        {"enciphered, just fits", "abcdefgh", 0, 1},
    };
    // Each case runs with SIGXFSZ ignored and at its default.
    for (const bool signalIgnored : {true, false})
    {
        SCOPED_TRACE(signalIgnored ? "SIGXFSZ ignored" : "SIGXFSZ at its default");
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            TemporaryFolder folder;

            // How long the new content is, from a save without a limit.
            auto changed = sampleTree();
            changed.setProperty(kelvane::IDs::currentVisualizer, "soundField", nullptr);
            // The padding of 100000 zeros makes the content larger than the stream's buffer.
            if (c.padding > 0)
                changed.setProperty(kelvane::IDs::pluginVersion, juce::String::repeatedString("0", c.padding),
                                    nullptr);
            ValueTreeUtils::ValueTreeSaveOption option;
            if (juce::String(c.key).isNotEmpty())
                option.translator = blowfish(c.key);
            // The measuring save goes to a subfolder that is deleted afterwards, so it leaves
            // nothing behind.
            const auto measure = folder / "measure/x.settings";
            ASSERT_EQ(ValueTreeUtils::saveValueTree(measure, changed, option).code, 0);
            juce::MemoryBlock saved;
            measure.loadFileAsData(saved);
            ASSERT_TRUE(measure.getParentDirectory().deleteRecursively());
            const auto length = static_cast<juce::int64>(saved.getSize());
            // For a content length of 400: share -1 gives 399, 0.5 gives 200, 0 gives 0, and 1
            // gives 400.
            const auto limit = c.share < 0 ? length + static_cast<juce::int64>(c.share)
                                           : static_cast<juce::int64>(static_cast<double>(length) * c.share);
            // Only a share of 1 lets the new content fit.
            const bool fits = limit >= length;

            const auto file = folder / "x.settings";
            // The previous file holds the sample tree, whose visualizer is "level", so it differs
            // from the new content.
            ASSERT_EQ(ValueTreeUtils::saveValueTree(file, sampleTree(), option).code, 0);
            juce::MemoryBlock before;
            file.loadFileAsData(before);

            // The child prints its code and reason; code 7 is writeFailed, with "File too large"
            // as its info.
            EXPECT_EQ(saveUnderSizeLimit(file, limit, c.padding, c.key, signalIgnored),
                      fits ? "code 0" : "code 7 File too large");

            juce::MemoryBlock after;
            file.loadFileAsData(after);
            // The file holds the new bytes if they fit, else the old bytes unchanged.
            EXPECT_TRUE(after == (fits ? saved : before)) << after.getSize() << " bytes";
            EXPECT_EQ(folder.get().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
        }
    }
}

// A stream that takes nothing, as a full device does.
struct RefusingStream : juce::OutputStream
{
    void flush() override {}
    bool setPosition(juce::int64) override { return false; }
    juce::int64 getPosition() override { return 0; }
    // Every write reports failure, so the writer sees each byte refused.
    bool write(const void*, size_t) override { return false; }
};

// Hands the writer a stream that refuses what it writes, and then reports
// what the writer said.
struct RefusingTranslator : ISaveTranslator
{
    ErrorInfo write(juce::OutputStream*, std::function<ErrorInfo(juce::OutputStream*)> writer) override
    {
        RefusingStream refusing;
        // Returns whatever the tree writer reports for the refused stream.
        return writer(&refusing);
    }
};

TEST(ValueTreeSaveTest, TheTreeWriterReportsRefusedText)
{
    TemporaryFolder folder;
    const auto file = folder / "x.settings";
    const auto before = saveSample(file);

    // The writer must turn a refused write into writeFailed, and the previous file stays as it
    // was.
    EXPECT_EQ(
        ValueTreeUtils::saveValueTree(file, sampleTree(), {std::make_shared<RefusingTranslator>()}).code,
        ErrorInfo::writeFailed);
    juce::MemoryBlock after;
    file.loadFileAsData(after);
    EXPECT_TRUE(after == before);
    EXPECT_EQ(folder.get().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

TEST(ValueTreeUtilsTest, IdsReadWriteAndFindChildren)
{
    juce::ValueTree parent{"P"};
    juce::ValueTree a{"A"}, b{"B"}, c{"C"};
    // A default-constructed juce::Uuid is a new random id.
    const juce::Uuid id;
    kelvane::ValueTreeUtils::setId(b, id);
    // c gets the same id as raw text, so two children match and the search returns the first, b.
    c.setProperty(kelvane::ValueTreeUtils::_IDs::id, id.toString(), nullptr);
    parent.appendChild(a, nullptr);
    parent.appendChild(b, nullptr);
    parent.appendChild(c, nullptr);

    EXPECT_EQ(b[kelvane::IDs::id].toString(), id.toString());
    EXPECT_EQ(kelvane::ValueTreeUtils::getId(b), id);
    // A child with no id property gives the null Uuid.
    EXPECT_TRUE(kelvane::ValueTreeUtils::getId(a).isNull());
    EXPECT_EQ(kelvane::ValueTreeUtils::findChildWithId(parent, id), b);
    // The null Uuid matches a, the first child, which has no id.
    EXPECT_EQ(kelvane::ValueTreeUtils::findChildWithId(parent, juce::Uuid::null()), a);
    // A new random id matches no child, so the result is an invalid tree.
    EXPECT_FALSE(kelvane::ValueTreeUtils::findChildWithId(parent, juce::Uuid()).isValid());
}

} // namespace
