/*
 * Tests clamping into a closed range, both as a free function and as a wrapper that clamps every
 * later assignment. The wrapper requires its first value to lie within the limits, and the range
 * requires its end not to be below its start. Either violation stops the process.
 */
#include "QuarnBasics/Sources/Utils/Clamped.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace QuarnBasics;

TEST(ClampedTest, ClampedLimitsAValueToTheRange)
{
    const ClosedRange<double> unit(0.0, 1.0);
    for (const auto& [value, expected] : std::vector<std::pair<double, double>>{
             {5.0, 1.0}, {-2.0, 0.0}, {0.25, 0.25}, {0.0, 0.0}, {1.0, 1.0}})
        EXPECT_EQ(clamped(value, unit), expected);
    // A range with equal ends is allowed, and every value clamps to that one point.
    EXPECT_EQ(clamped(7, ClosedRange<int>(3, 3)), 3);
}

TEST(ClampedTest, EveryAssignmentIsClampedToTheLimits)
{
    Clamped<float> value(0.5f, ClosedRange<float>(0.0f, 1.0f));
    EXPECT_EQ(value.wrappedValue(), 0.5f);
    value = 1.5f;
    EXPECT_EQ(value.wrappedValue(), 1.0f);
    value = -0.5f;
    // The wrapper also converts to the stored value with a cast.
    EXPECT_EQ(static_cast<float>(value), 0.0f);
    // The closure edits a copy in place and the result is clamped afterwards: 0 + 3 becomes 1.
    value.modify([](float& v) { v += 3.0f; });
    EXPECT_EQ(value.wrappedValue(), 1.0f);
    value.setWrappedValue(0.75f);
    EXPECT_EQ(value.wrappedValue(), 0.75f);
}

TEST(ClampedDeathTest, AnInitialValueOutsideTheLimitsStopsTheProcess)
{
    // Unlike assignment, construction does not clamp; an out-of-range starting value is refused.
    EXPECT_DEATH((Clamped<int>(5, ClosedRange<int>(0, 1))), "within the limits");
    EXPECT_DEATH((ClosedRange<int>(2, 1)), "below its start");
}

} // namespace
