/*
 * Checks the Rescale mapping. uninterpolate turns a value into its fraction of the source range,
 * interpolate turns a fraction into a point of the target range, and rescale chains the two.
 * Vector forms must match the scalar forms element by element.
 */
#include "QuarnBasics/Sources/Utils/Rescale.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace QuarnBasics;

TEST(RescaleTest, ScalarFormsMapLinearlyBetweenTheRanges)
{
    struct Case
    {
        Rescale<double>::Domain from, to;
        double x, uninterpolated, rescaled;
    };
    // Each row reads from, to, x, expected fraction, expected result. For example, x 5 in 0..10 is
    // fraction 0.5, which lands at 100 + 0.5 × 100 = 150 in 100..200; for the range 4..4, x 6
    // gives (6 − 4) × 4 = 8.
    const std::vector<Case> cases = {
        {{0, 10}, {100, 200}, 5, 0.5, 150},  {{0, 10}, {100, 200}, 10, 1, 200},
        {{0, 10}, {100, 200}, 15, 1.5, 250}, // no clipping
        {{0, 10}, {1, 0}, 0, 0, 1},          // a downward range
        {{0, 10}, {1, 0}, 10, 1, 0},         {{20, 20000}, {0, 1}, 20, 0, 0},
        {{4, 4}, {0, 1}, 6, 8, 8}, // an empty range divides by 1 / its bound
    };
    for (const auto& c : cases)
    {
        const Rescale<double> map(c.from, c.to);
        EXPECT_DOUBLE_EQ(map.uninterpolate(c.x), c.uninterpolated);
        EXPECT_DOUBLE_EQ(map.rescale(c.x), c.rescaled);
    }
    // A quarter of the way along 100..200 is 100 + 0.25 × 100 = 125.
    EXPECT_DOUBLE_EQ(Rescale<double>({0, 1}, {100, 200}).interpolate(0.25), 125.0);
}

TEST(RescaleTest, VectorFormsAgreeWithTheScalarForms)
{
    const std::vector<float> values = {-5.0f, 0.0f, 2.5f, 5.0f, 10.0f, 12.0f};
    for (const auto& [from, to] : std::vector<std::pair<Rescale<float>::Domain, Rescale<float>::Domain>>{
             {{0, 10}, {100, 200}}, {{0, 10}, {1, 0}}, {{4, 4}, {-1, 1}}, {{10, 0}, {0, 1}}})
    {
        const Rescale<float> map(from, to);
        const auto un = map.uninterpolate(values);
        const auto in = map.interpolate(values);
        const auto re = map.rescale(values);
        ASSERT_EQ(un.size(), values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            EXPECT_NEAR(un[i], map.uninterpolate(values[i]), 1.0e-5f);
            EXPECT_NEAR(in[i], map.interpolate(values[i]), 1.0e-3f);
            EXPECT_NEAR(re[i], map.rescale(values[i]), 1.0e-3f);
        }
    }
    EXPECT_TRUE(Rescale<float>({0, 1}, {0, 1}).rescale(std::vector<float>{}).empty());
}

} // namespace
