/*
 * Tests of the pure geometry behind the sound field visualizer. They cover where the background
 * dots sit for a given area, the angle step between the dots of a ring, how gain, low pass and
 * delay map to circle scales and opacities, and how the glow radii follow the shorter side. Every
 * expected number here is worked out by hand from the area's size.
 */
#include "UI_Shared/Sources/View/SoundFieldGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace UI_Shared::SoundFieldVisualizer
{
namespace
{

TEST(SoundFieldGeometryTest, TheFieldHasACentreDotAndTenRingsOfTwelveOnTheShorterSide)
{
    const auto dots = fieldDotCentres(400, 300);
    // 121 is one centre dot plus ten rings of twelve.
    ASSERT_EQ(dots.size(), 121u);
    // The centre of a 400 by 300 area is (200, 150).
    EXPECT_EQ(dots[0], juce::Point<double>(200, 150));
    // Ring 4 (scale 1.0) touches the shorter side; dot 0 sits right of the centre,
    // dot 3 straight below it (clockwise, y downwards).
    const auto ring4 = dots.begin() + 1 + 4 * 12;
    EXPECT_NEAR(ring4[0].x, 350, 1e-9);
    EXPECT_NEAR(ring4[0].y, 150, 1e-9);
    // Dot 3 lies 3 × 30 = 90 degrees clockwise, so it is straight below the centre at y = 150 +
    // 150.
    EXPECT_NEAR(ring4[3].x, 200, 1e-9);
    EXPECT_NEAR(ring4[3].y, 300, 1e-9);
    // The last ring (scale 3.0) reaches far outside the area, to be clipped.
    EXPECT_NEAR(dots.back().getDistanceFrom(dots[0]), 450, 1e-9);
}

TEST(SoundFieldGeometryTest, TheStepIsThirtyDegreesWhateverTheDivisions)
{
    // Zero divisions gives no dots.
    EXPECT_TRUE(ringDotCentres(10, 10, 4, 0).empty());
    const auto three = ringDotCentres(10, 10, 4, 3);
    ASSERT_EQ(three.size(), 3u);
    // With only three dots, dot 2 still sits at 2 × 30 = 60 degrees (pi/3) around the centre (5,
    // 5) at radius 4, not at 240 degrees.
    EXPECT_NEAR(three[2].x, 5 + 4 * std::cos(juce::MathConstants<double>::pi / 3), 1e-12);
    EXPECT_NEAR(three[2].y, 5 + 4 * std::sin(juce::MathConstants<double>::pi / 3), 1e-12);
}

TEST(SoundFieldGeometryTest, CirclesFollowDelayLowPassAndGain)
{
    struct Case
    {
        double gain, lowPass, delay;
        CirclesValues expected;
    };
    // Values read from the rows: outer scale 0.75 + 0.25·delay, middle scale 0.75 + 0.1·delay,
    // both opacities 0.2 + 0.8·low pass, middle glow 0.8·gain, inner glow a fixed 0.35. For
    // example, delay 2.0 gives 1.25 and 0.95.
    const Case cases[] = {
        {0, 0, 0, {0.75, 0.2, 0.0, 0.75, 0.2, 0.35}},   {1, 1, 1, {1.0, 1.0, 0.8, 0.85, 1.0, 0.35}},
        {0, 0.5, 0, {0.75, 0.6, 0.0, 0.75, 0.6, 0.35}}, // low pass: only the opacities
        {0.5, 0, 0, {0.75, 0.2, 0.4, 0.75, 0.2, 0.35}}, // gain: only the middle glow
        {0, 0, 0.5, {0.875, 0.2, 0.0, 0.8, 0.2, 0.35}}, // delay: both scales
        {0, 0, 2.0, {1.25, 0.2, 0.0, 0.95, 0.2, 0.35}}, // unclamped beyond the range
    };
    for (const auto& c : cases)
    {
        const auto v = circlesValues(c.gain, c.lowPass, c.delay);
        EXPECT_NEAR(v.outerCircleScale, c.expected.outerCircleScale, 1e-12);
        EXPECT_NEAR(v.outerCircleOpacity, c.expected.outerCircleOpacity, 1e-12);
        EXPECT_NEAR(v.middleGlowScale, c.expected.middleGlowScale, 1e-12);
        EXPECT_NEAR(v.middleCircleScale, c.expected.middleCircleScale, 1e-12);
        EXPECT_NEAR(v.middleCircleOpacity, c.expected.middleCircleOpacity, 1e-12);
        EXPECT_NEAR(v.innerGlowScale, c.expected.innerGlowScale, 1e-12);
    }
}

TEST(SoundFieldGeometryTest, GlowRadiiFollowTheShorterSide)
{
    const double m = 200;
    // With no gain the middle glow scale is 0, so its radius is 0.
    EXPECT_NEAR(middleGlowRadius(circlesValues(0, 0, 0), m), 0.0, 1e-12);
    EXPECT_NEAR(middleGlowRadius(circlesValues(1, 0, 1), m), 0.22 * m, 1e-12);
    // Against the previous line, with the glow scale fixed at 0.8, lowering the middle circle
    // scale from 0.85 to 0.75 shrinks the radius from 44 to 36.
    EXPECT_NEAR(middleGlowRadius(circlesValues(1, 0, 0), m), 0.18 * m, 1e-12);
    // The inner glow scale of 0.35 over half the shorter side gives 0.175 × m.
    EXPECT_NEAR(innerGlowRadius(circlesValues(0, 0, 0), m), 0.175 * m, 1e-12);
}

} // namespace
} // namespace UI_Shared::SoundFieldVisualizer
