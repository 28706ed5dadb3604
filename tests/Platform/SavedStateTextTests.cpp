// Saved states come back as the framework's base64 text (a byte count, a dot,
// the characters): the LV2 client restores the plug-in from such a text in the
// host's project, the Standalone app from one in its settings file. The count
// is part of what may be damaged.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{

TEST(Base64SizeTest, EveryWrittenTextReadsBackExactly)
{
    juce::Random random(40);
    // Empty blocks are left to the table below: comparing them passes a null
    // pointer to memcmp inside the framework.
    for (int size = 1; size < 70; ++size)
    {
        juce::MemoryBlock original(static_cast<std::size_t>(size));
        random.fillBitsRandomly(original.getData(), original.getSize());
        juce::MemoryBlock decoded;
        ASSERT_TRUE(decoded.fromBase64Encoding(original.toBase64Encoding())) << size;
        EXPECT_EQ(decoded, original) << size;
    }
}

TEST(Base64SizeTest, ADamagedCountNeverDecidesTheAllocation)
{
    const juce::String characters = juce::MemoryBlock("a saved state", 13).toBase64Encoding().fromFirstOccurrenceOf(
        ".", false, false);
    struct Case
    {
        const char* count;
        bool accepted;
        std::size_t size;
    };
    const Case cases[] = {
        {"13", true, 13},
        {"0", true, 0},
        {"-8", false, 0},
        {"-2147483648", false, 0},
        {"14", false, 0}, // more than the characters hold
        {"2147483647", false, 0},
        {"4294967295", false, 0},
        {"18446744073709551615", false, 0},
        {"99999999999999999999999999999999", false, 0},
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock decoded;
        EXPECT_EQ(decoded.fromBase64Encoding(juce::String(c.count) + "." + characters), c.accepted) << c.count;
        EXPECT_EQ(decoded.getSize(), c.size) << c.count;
    }
}

} // namespace
