/*
 * Pins down the pure geometry behind the sliders: where a handle centre sits for a value, how a
 * slider's band and its track are cut from the space offered, and how a drag turns pointer
 * movement into a new value. Each check feeds plain numbers into static helpers, so no component
 * is built or shown. The triangle slider cases tie each direction to an orientation, a turn angle
 * and the base props it hands on. The ease-out checks bound the animation curve at its ends and
 * its midpoint, and check that it rises monotonically.
 */
#include "QuarnUI/Sources/Components/SliderBase.h"
#include "QuarnUI/Sources/Components/TriangleSlider.h"
#include "QuarnUI/Sources/Utils/EaseOutAnimation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace QuarnUI
{
namespace
{

TEST(SliderGeometry, HandleCentreFollowsTheValueAlongTheAxis)
{
    // Horizontally the centre is value times width at half the height. Vertically it is half the
    // width across and height times one minus value down, so 0.25 in a 100-high slider lands at y
    // 75.
    struct Case
    {
        double value, width, height;
        bool vertical;
        juce::Point<double> centre;
    };
    const Case cases[] = {
        {0.3, 200.0, 20.0, false, {60.0, 10.0}},
        {0.0, 200.0, 20.0, false, {0.0, 10.0}},
        {1.0, 200.0, 20.0, false, {200.0, 10.0}},
        {1.25, 200.0, 20.0, false, {250.0, 10.0}}, // beyond the end, not clamped
        {-0.5, 200.0, 20.0, false, {-100.0, 10.0}},
        {0.25, 20.0, 100.0, true, {10.0, 75.0}}, // counted from the bottom
        {1.0, 20.0, 100.0, true, {10.0, 0.0}},
        {0.0, 20.0, 100.0, true, {10.0, 100.0}},
    };
    for (const auto& c : cases)
    {
        const auto centre = SliderGeometry::handleCentre(c.value, c.width, c.height, c.vertical);
        EXPECT_DOUBLE_EQ(centre.x, c.centre.x) << c.value << (c.vertical ? " vertical" : "");
        EXPECT_DOUBLE_EQ(centre.y, c.centre.y) << c.value << (c.vertical ? " vertical" : "");
    }
}

TEST(SliderGeometry, RegionIsLimitedAcrossTheAxisAndCentred)
{
    const juce::Rectangle<double> offered(10.0, 0.0, 200.0, 60.0);
    // The band is centred across the axis: (60 - 20) / 2 puts the horizontal band at y 20, and 10
    // + (200 - 20) / 2 puts the vertical one at x 100. Each keeps the full offered length.
    EXPECT_EQ(SliderGeometry::region(offered, 20.0, false), juce::Rectangle<double>(10.0, 20.0, 200.0, 20.0));
    EXPECT_EQ(SliderGeometry::region(offered, 20.0, true), juce::Rectangle<double>(100.0, 0.0, 20.0, 60.0));
    // Less room than the thickness: the region takes what there is.
    EXPECT_EQ(SliderGeometry::region(offered.withHeight(12.0), 20.0, false), offered.withHeight(12.0));
}

TEST(SliderGeometry, TrackSpansTheLengthAtTheHandleThickness)
{
    EXPECT_EQ(SliderGeometry::track(200.0, 20.0, 20.0, false),
              juce::Rectangle<double>(0.0, 0.0, 200.0, 20.0));
    // The 10-wide vertical track is centred in the 20-wide slider at (20 - 10) / 2 = 5 and runs
    // the full 100 height.
    EXPECT_EQ(SliderGeometry::track(20.0, 100.0, 10.0, true), juce::Rectangle<double>(5.0, 0.0, 10.0, 100.0));
}

TEST(SliderGeometry, DragAddsTheMovementOverTheLengthUnclamped)
{
    struct Case
    {
        const char* what;
        double start;
        juce::Point<double> from, to;
        double width, height;
        bool vertical;
        std::optional<double> result;
    };
    // Horizontal results are start plus dx over width, e.g. 0.1 + (-60 / 200) = -0.2. Vertical
    // ones add dy over height, so going from y 25 to y 50 in 100 gives 0.25 + 0.25 = 0.5. A zero
    // length along the axis or a NaN position yields no value at all.
    const Case cases[] = {
        {"no movement", 0.75, {150, 5}, {150, 5}, 200, 20, false, 0.75},
        {"20 to the right", 0.75, {150, 5}, {170, 5}, 200, 20, false, 0.85},
        {"past the right end", 1.0, {200, 5}, {250, 5}, 200, 20, false, 1.25},
        {"past the left end", 0.1, {20, 5}, {-40, 5}, 200, 20, false, -0.2},
        {"vertical ignores x", 0.5, {0, 0}, {80, 0}, 20, 100, true, 0.5},
        {"upwards gains", 0.25, {10, 25}, {10, 50}, 20, 100, true, 0.5},
        {"zero length writes nothing", 0.5, {0, 0}, {10, 0}, 0, 20, false, std::nullopt},
        {"zero height vertical writes nothing", 0.5, {0, 0}, {0, 10}, 20, 0, true, std::nullopt},
        {"non-finite position writes nothing", 0.5, {0, 0}, {std::nan(""), 0}, 200, 20, false, std::nullopt},
    };
    for (const auto& c : cases)
    {
        const auto result =
            SliderGeometry::draggedValue(c.start, c.from, c.to, c.width, c.height, c.vertical);
        // ASSERT ends the test before a missing value could be dereferenced below. EXPECT_NEAR
        // absorbs rounding in sums such as 0.75 + 20 / 200.
        ASSERT_EQ(result.has_value(), c.result.has_value()) << c.what;
        if (result)
        {
            EXPECT_NEAR(*result, *c.result, 1e-12) << c.what;
        }
    }
}

TEST(TriangleSlider, DirectionDecidesOrientationAndTurn)
{
    constexpr double pi = juce::MathConstants<double>::pi;
    struct Case
    {
        TriangleDirection direction;
        bool vertical;
        double angle;
    };
    // Left and right lie along a vertical slider and turn by plus and minus pi / 2. Up and down
    // lie horizontal, with up turned by pi and down not turned.
    const Case cases[] = {
        {TriangleDirection::left, true, pi / 2},
        {TriangleDirection::right, true, -pi / 2},
        {TriangleDirection::up, false, pi},
        {TriangleDirection::down, false, 0.0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(TriangleSlider::isVertical(c.direction), c.vertical);
        EXPECT_DOUBLE_EQ(TriangleSlider::rotationAngle(c.direction), c.angle);
        // In every direction here, sliderProps carries the triangle height into the handle height
        // and marks the background clickable.
        TriangleSlider::Props props;
        props.triangleDirection = c.direction;
        props.triangleHeight = 20.0;
        const auto base = TriangleSlider::sliderProps(props);
        EXPECT_EQ(base.isVertical, c.vertical);
        EXPECT_TRUE(base.backgroundClickable);
        EXPECT_EQ(base.handleHeight, 20.0);
    }
    // The underlying values of the first and last enumerators are pinned, so reordering the enum
    // fails this test.
    EXPECT_EQ(static_cast<int>(TriangleDirection::left), 0);
    EXPECT_EQ(static_cast<int>(TriangleDirection::down), 3);
}

TEST(EaseOut, StartsFastEndsGentlyAndStaysWithinTheWay)
{
    // Inputs below 0 and above 1 give the end values, as the cases at -1 and 2 show.
    EXPECT_DOUBLE_EQ(easeOutProgress(0.0), 0.0);
    EXPECT_DOUBLE_EQ(easeOutProgress(1.0), 1.0);
    EXPECT_DOUBLE_EQ(easeOutProgress(-1.0), 0.0);
    EXPECT_DOUBLE_EQ(easeOutProgress(2.0), 1.0);
    // More than half the way at half the time; monotonic.
    EXPECT_GT(easeOutProgress(0.5), 0.6);
    EXPECT_LT(easeOutProgress(0.5), 0.8);
    // Each of the 100 steps must be no lower than the one before it. Starting from 0 also checks
    // the first step against the start of the curve.
    double last = 0.0;
    for (int i = 1; i <= 100; ++i)
    {
        const double p = easeOutProgress(i / 100.0);
        EXPECT_GE(p, last);
        last = p;
    }
}

} // namespace
} // namespace QuarnUI
