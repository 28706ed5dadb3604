/*
 * Tests conversion between linear gain and decibels as 20·log10 with no lower floor. Zero gain
 * maps to negative infinity and back, negative or NaN gains give NaN, and round trips keep the
 * value within a relative tolerance. The list and buffer forms must match the scalar form element
 * by element, in input order, and must work for float and double input.
 */
#include "QuarnBasics/Sources/Utils/Decibels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace
{

using namespace QuarnBasics;

constexpr float infinity = std::numeric_limits<float>::infinity();

TEST(DecibelsTest, ConversionsFollowTwentyLogTenWithoutAFloor)
{
    // -6 dB is 10^(-0.3), about 0.501.
    EXPECT_NEAR(Decibels::decibelsToGain(-6.0f), 0.501f, 0.001f);
    EXPECT_FLOAT_EQ(Decibels::decibelsToGain(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(Decibels::decibelsToGain(20.0f), 10.0f);
    // Negative infinity decibels must give exactly 0, with no rounding residue.
    EXPECT_EQ(Decibels::decibelsToGain(-infinity), 0.0f);

    EXPECT_EQ(Decibels::gainToDecibels(0.0f), -infinity);
    EXPECT_FLOAT_EQ(Decibels::gainToDecibels(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Decibels::gainToDecibels(0.1f), -20.0f);
    // Far below any display floor.
    EXPECT_FLOAT_EQ(Decibels::gainToDecibels(1.0e-10f), -200.0f);
    // The tolerance scales with the gain, so large and small gains are held to the same relative
    // precision.
    for (const float gain : {0.003f, 0.5f, 2.0f, 123.0f})
        EXPECT_NEAR(Decibels::decibelsToGain(Decibels::gainToDecibels(gain)), gain, gain * 1.0e-5f);

    // Negative gains have no real logarithm and come back as NaN instead of being clamped.
    EXPECT_TRUE(std::isnan(Decibels::gainToDecibels(-1.0f)));
    EXPECT_TRUE(std::isnan(Decibels::gainToDecibels(std::numeric_limits<float>::quiet_NaN())));
}

TEST(DecibelsTest, ListAndVectorFormsConvertEveryElementInOrder)
{
    const std::vector<float> gains = {1.0f, 0.0f, 10.0f, 0.5f};
    const std::array<double, 4> doubles = {1.0, 0.0, 10.0, 0.5};
    const auto fromList = Decibels::gainListToDecibels(gains);
    // A double array gives results equal to the float list, compared exactly below.
    const auto fromArray = Decibels::gainListToDecibels(doubles);
    const auto fromVector = Decibels::gainBufferToDecibels(gains);
    // 0.5 gain is 20·log10(0.5), about -6.0206 dB.
    const std::vector<float> expected = {0.0f, -infinity, 20.0f, -6.0206f};
    ASSERT_EQ(fromList.size(), expected.size());
    ASSERT_EQ(fromVector.size(), expected.size());
    // The equality test comes first because -infinity minus -infinity is NaN, which would fail the
    // tolerance check.
    const auto near = [](float a, float b) { return a == b || std::abs(a - b) < 1.0e-4f; };
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_PRED2(near, fromList[i], expected[i]) << i;
        EXPECT_EQ(fromArray[i], fromList[i]) << i;
        EXPECT_PRED2(near, fromVector[i], expected[i]) << i;
    }
    // An empty buffer gives an empty result.
    EXPECT_TRUE(Decibels::gainBufferToDecibels({}).empty());
}

} // namespace
