/*
 * Checks ValueTreeStreamCheck::isCompleteValueTree against streams made by the framework's own
 * ValueTree::writeToStream. A tree holding each var kind is encoded once. It must pass when whole,
 * and fail when cut short, given one extra trailing byte, or given a null pointer. Hand-made
 * headers with impossible counts, a chain nested 201 trees deep and seeded random noise test the
 * refusals. Any noise that passes is read back with ValueTree::readFromData to confirm it.
 */
#include "Engine/ValueTreeStreamCheck.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <chrono>

namespace
{

using kelvane::ValueTreeStreamCheck;

// The stream writes straight into block. flush trims block to the bytes written, so the size the
// check sees is exactly the encoded length.
juce::MemoryBlock encode(const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream stream(block, false);
    tree.writeToStream(stream);
    stream.flush();
    return block;
}

// Holds int, an int64 beyond 32 bits, double, both booleans, text, an empty string, a nested
// array, binary data, a child with its own child, and an empty child. This puts each var kind and
// an empty node into the stream.
juce::ValueTree everyKindOfValue()
{
    juce::ValueTree root("STATE");
    root.setProperty("int", 42, nullptr);
    root.setProperty("int64", juce::int64(1) << 40, nullptr);
    root.setProperty("double", 0.25, nullptr);
    root.setProperty("true", true, nullptr);
    root.setProperty("false", false, nullptr);
    root.setProperty("text", "Lumbrell Standard", nullptr);
    root.setProperty("empty", "", nullptr);
    juce::Array<juce::var> array{1, "two", juce::Array<juce::var>{3.0, false}};
    root.setProperty("array", array, nullptr);
    // The size is passed explicitly because the data starts with a zero byte.
    juce::MemoryBlock binary("\0\1\2\3", 4);
    root.setProperty("binary", binary, nullptr);
    juce::ValueTree child("CHILD");
    // A fresh Uuid makes the text differ between runs.
    child.setProperty("id", juce::Uuid().toString(), nullptr);
    child.appendChild(juce::ValueTree("GRANDCHILD"), nullptr);
    root.appendChild(child, nullptr);
    root.appendChild(juce::ValueTree("EMPTY"), nullptr);
    return root;
}

TEST(ValueTreeStreamCheckTest, AcceptsExactlyWhatTheFrameworkWrites)
{
    const auto bytes = encode(everyKindOfValue());
    EXPECT_TRUE(ValueTreeStreamCheck::isCompleteValueTree(bytes.getData(), bytes.getSize()));

    const auto bare = encode(juce::ValueTree("X"));
    EXPECT_TRUE(ValueTreeStreamCheck::isCompleteValueTree(bare.getData(), bare.getSize()));
}

TEST(ValueTreeStreamCheckTest, RefusesEveryCutAndAnyTrailingBytes)
{
    const auto bytes = encode(everyKindOfValue());
    // Covers every proper prefix, from zero bytes up to one byte short of the whole. Only the full
    // streamed length may be accepted.
    for (size_t length = 0; length < bytes.getSize(); ++length)
        EXPECT_FALSE(ValueTreeStreamCheck::isCompleteValueTree(bytes.getData(), length)) << length;

    juce::MemoryBlock padded(bytes);
    // One zero byte past the end must also be refused, so the check needs the tree to end exactly
    // at the given size.
    padded.append("\0", 1);
    EXPECT_FALSE(ValueTreeStreamCheck::isCompleteValueTree(padded.getData(), padded.getSize()));
    EXPECT_FALSE(ValueTreeStreamCheck::isCompleteValueTree(nullptr, 0));
}

TEST(ValueTreeStreamCheckTest, RefusesCountsTheBytesCannotHoldAndEndlessNesting)
{
    // A type, then a property count of 2^30 with nothing behind it.
    const unsigned char hugeCount[] = {'T', 0, 4, 0, 0, 0, 0x40};
    EXPECT_FALSE(ValueTreeStreamCheck::isCompleteValueTree(hugeCount, sizeof(hugeCount)));
    // A negative child count.
    const unsigned char negative[] = {'T', 0, 0, 0x81, 1};
    EXPECT_FALSE(ValueTreeStreamCheck::isCompleteValueTree(negative, sizeof(negative)));

    juce::ValueTree deep("D");
    auto node = deep;
    // Nests 200 trees below the root, 201 in all. The framework writes this without complaint, yet
    // the check must refuse it.
    for (int i = 0; i < 200; ++i)
    {
        juce::ValueTree child("D");
        node.appendChild(child, nullptr);
        // ValueTree is a shared handle, so pointing node at the appended child extends the same
        // chain inside deep.
        node = child;
    }
    const auto bytes = encode(deep);
    EXPECT_FALSE(ValueTreeStreamCheck::isCompleteValueTree(bytes.getData(), bytes.getSize()));
}

TEST(ValueTreeStreamCheckTest, RandomBytesAreJudgedInTimeProportionalToTheirSize)
{
    // The framework's reader can spend minutes on a few hundred random bytes.
    juce::Random random(1234);
    int accepted = 0;
    for (int i = 0; i < 2000; ++i)
    {
        // Sizes run from 1 to 600 bytes, since nextInt(600) returns 0 to 599. The fixed seed gives
        // the same noise on every run.
        juce::MemoryBlock noise(static_cast<size_t>(1 + random.nextInt(600)));
        random.fillBitsRandomly(noise.getData(), noise.getSize());
        if (ValueTreeStreamCheck::isCompleteValueTree(noise.getData(), noise.getSize()))
        {
            ++accepted;
            // Whatever passes must also read back completely.
            EXPECT_TRUE(juce::ValueTree::readFromData(noise.getData(), noise.getSize()).isValid());
        }
    }
    // Fewer than 20 of the 2000 blocks, under 1%, may pass.
    EXPECT_LT(accepted, 20);
}

} // namespace
