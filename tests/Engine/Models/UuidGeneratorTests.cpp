/*
 * Tests the UUID generator. Ids from the shared generator are turned into text through juce::Uuid
 * and checked for the 32-digit lower-case hex form with its version and variant digits, and for
 * repeats, both over many calls on one thread and from eight threads at once. Raw bytes are
 * checked for the version and variant bits directly. Two separate generators, and one that is
 * reseeded, are checked to give different values.
 */
#include "Engine/Models/UuidGenerator.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace
{

// Builds a juce::Uuid from the generator's raw bytes and takes its text, so the text checks see
// those bytes in juce's hex form.
juce::String newIdText()
{
    const auto raw = kelvane::ID::sharedGenerator.generateRaw();
    return juce::Uuid(raw.data()).toString();
}

// 32 lower-case hex digits, version 4 at the 13th, variant 10 at the 17th.
::testing::AssertionResult isWellFormed(const juce::String& id)
{
    if (id.length() != 32 || !id.containsOnly("0123456789abcdef"))
        return ::testing::AssertionFailure() << id << " is not 32 lower-case hex digits";
    // Digit 12 is the high nibble of byte 6, and digit 16 the high nibble of byte 8; variant bits
    // 10 leave that nibble at 8, 9, a or b.
    if (id[12] != '4')
        return ::testing::AssertionFailure() << id << " has no version 4";
    if (!juce::String("89ab").containsChar(id[16]))
        return ::testing::AssertionFailure() << id << " has the wrong variant";
    return ::testing::AssertionSuccess();
}

TEST(UuidGeneratorTest, IdsAreWellFormedAndDistinct)
{
    std::set<juce::String> seen;
    std::set<juce::juce_wchar> variants;
    for (int i = 0; i < 2000; ++i)
    {
        const auto id = newIdText();
        ASSERT_TRUE(isWellFormed(id));
        // With 2000 ids all four variant digits are expected; if the two bits below the variant
        // never changed, fewer than four would be seen.
        variants.insert(id[16]);
        EXPECT_TRUE(seen.insert(id).second) << "repeated id " << id;
    }
    // The variant digit spans its whole range, not one fixed value.
    EXPECT_EQ(variants.size(), 4u);
}

TEST(UuidGeneratorTest, RawBytesCarryVersionAndVariantBits)
{
    for (int i = 0; i < 500; ++i)
    {
        const auto raw = kelvane::ID::sharedGenerator.generateRaw();
        // 0x40 under mask 0xf0 is version 4; 0x80 under mask 0xc0 is variant bits 10.
        EXPECT_EQ(raw[6] & 0xf0, 0x40);
        EXPECT_EQ(raw[8] & 0xc0, 0x80);
    }
}

TEST(UuidGeneratorTest, SeveralThreadsAtOnceGetWellFormedDistinctIds)
{
    constexpr int threads = 8;
    constexpr int perThread = 500;
    // Each thread writes only its own vector, so no lock is needed, and the vectors are read only
    // after every join.
    std::vector<std::vector<juce::String>> results(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(
            [&results, t]
            {
                for (int i = 0; i < perThread; ++i)
                    results[static_cast<size_t>(t)].push_back(newIdText());
            });
    for (auto& worker : workers)
        worker.join();

    std::set<juce::String> all;
    for (const auto& ids : results)
        for (const auto& id : ids)
        {
            EXPECT_TRUE(isWellFormed(id));
            all.insert(id);
        }
    // The set holds 4000 entries only if no id repeated within a thread or across threads.
    EXPECT_EQ(all.size(), static_cast<size_t>(threads * perThread));
}

TEST(UuidGeneratorTest, SeparateGeneratorsAreSeededDifferently)
{
    kelvane::UuidGenerator a;
    kelvane::UuidGenerator b;
    EXPECT_NE(a.generateRaw(), b.generateRaw());

    // Reseeding starts a new sequence rather than replaying the old one.
    const auto before = a.generateRaw();
    a.resetSeedRandomly();
    EXPECT_NE(a.generateRaw(), before);
}

} // namespace
