/*
 * These tests cover an animated value. It eases from wherever it is to each new target over a
 * given duration and is read at explicit times. A scoped clock override stands in for the system
 * animation clock while it lives, with the innermost override winning.
 */
#include "UI_Shared/Sources/Services/EaseOutValue.h"

#include "QuarnUI/Sources/Utils/EaseOutAnimation.h"

#include <gtest/gtest.h>

namespace UI_Shared
{
namespace
{

TEST(EaseOutValueTest, FollowsTheToolkitEaseOutCurve)
{
    EaseOutValue value(2.0);
    value.setTarget(4.0, 1.0, 0.5);
    for (const double fraction : {0.1, 0.25, 0.5, 0.9})
        EXPECT_DOUBLE_EQ(value.valueAt(1.0 + 0.5 * fraction), 2.0 + 2.0 * QuarnUI::easeOutProgress(fraction));
}

TEST(EaseOutValueTest, MovesFromWhereItIsToEachNewTargetOverTheDuration)
{
    EaseOutValue value(0.75);
    EXPECT_EQ(value.valueAt(10.0), 0.75);

    value.setTarget(1.0, 10.0, 0.3);
    EXPECT_TRUE(value.isMoving(10.1));
    EXPECT_EQ(value.valueAt(10.0), 0.75);
    const auto midway = value.valueAt(10.15);
    // At half the duration it is already past 0.875, the linear midpoint between 0.75 and 1, as an
    // ease-out curve should be.
    EXPECT_GT(midway, 0.875);
    EXPECT_LT(midway, 1.0);
    EXPECT_EQ(value.valueAt(10.3), 1.0);
    EXPECT_FALSE(value.isMoving(10.3));

    // Retargeted half way: it turns back from where it is, without a jump.
    value.setTarget(0.75, 10.3, 0.3);
    const auto before = value.valueAt(10.45);
    value.setTarget(1.0, 10.45, 0.3);
    // Retargeting starts from the value at that moment, so the reading at the retarget time does
    // not jump.
    EXPECT_DOUBLE_EQ(value.valueAt(10.45), before);
    // The same target again leaves a running move alone.
    value.setTarget(1.0, 10.5, 0.3);
    // Restarting at 10.5 would end the move at 10.8. Reading 1.0 at 10.75 shows the move from
    // 10.45 was kept.
    EXPECT_EQ(value.valueAt(10.75), 1.0);

    value.setImmediately(0.2);
    // After setImmediately even an earlier time reads the new value.
    EXPECT_EQ(value.valueAt(0.0), 0.2);
}

TEST(ScopedAnimationClockTest, StandsInForTheSystemClockWhileItLivesInnermostFirst)
{
    const auto clock = systemAnimationClock();
    {
        ScopedAnimationClock outer([] { return 5.0; });
        EXPECT_EQ(clock(), 5.0);
        {
            ScopedAnimationClock inner([] { return 7.0; });
            EXPECT_EQ(clock(), 7.0);
        }
        EXPECT_EQ(clock(), 5.0);
    }
    // With both overrides gone, the clock reads the real time again.
    EXPECT_NE(clock(), 5.0);
}

} // namespace
} // namespace UI_Shared
