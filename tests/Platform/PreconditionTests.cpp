/*
 * Checks that KELVANE_PRECONDITION aborts with its message when the condition fails, and lets the
 * call return when it holds.
 */
#include "Platform/Precondition.h"

#include <gtest/gtest.h>

namespace
{

int checkedDivide(int a, int b)
{
    KELVANE_PRECONDITION(b != 0, "divisor must not be zero");
    return a / b;
}

TEST(PreconditionDeathTest, AbortsWithTheMessageWhenBroken)
{
    // EXPECT_DEATH matches this message against the error output of the process that dies.
    EXPECT_DEATH(checkedDivide(1, 0), "divisor must not be zero");
}

TEST(PreconditionTest, PassesThroughWhenKept)
{
    EXPECT_EQ(checkedDivide(6, 3), 2);
}

} // namespace
