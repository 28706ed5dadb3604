/*
 * Tests of the animated circles view and the dotted background of the sound field visualizer. Time
 * comes from a hand-moved clock passed to the view, so easing can be checked at exact instants.
 * With animations switched off, the drawing tests paint straight to an image and check single
 * pixels at radii worked out from the shorter side. The repaint-area test calls changedArea
 * directly. The background test checks the ring components it creates and the pixels it paints.
 */
#include "QuarnUI/Sources/Theme/Color.h"
#include "UI_Shared/Sources/View/SoundFieldVisualizer.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace UI_Shared::SoundFieldVisualizer
{
namespace
{

using kelvane::test::coloursClose;
using kelvane::test::paintToImage;
using kelvane::test::pixelAt;

// The clock reads now each time it is called, so a test advances time by changing now. The
// ManualClock must outlive the view that holds its clock.
struct ManualClock
{
    double now = 100.0;
    AnimationClock clock()
    {
        // Captures this, not a copy of now.
        return [this] { return now; };
    }
};

// Props whose targets are circlesValues of the given gain, low pass and delay, animated over
// animationDuration.
CirclesView::Props propsFor(double gain, double lowPass, double delay)
{
    return {{QuarnUI::Gradient::primaryGradient(), {0.0, 1.0}, {1.0, 0.0}},
            animationDuration,
            circlesValues(gain, lowPass, delay)};
}

TEST(CirclesViewTest, EachValueEasesOutToItsNewTargetInThreeTenthsOfASecond)
{
    ManualClock time;
    CirclesView view(propsFor(0, 0, 0), time.clock());
    EXPECT_EQ(view.currentValues(), circlesValues(0, 0, 0));
    // A view built with its props starts at those values, not animating.
    EXPECT_FALSE(view.isAnimating());

    view.setProps(propsFor(0, 0, 1)); // only the delay: both scales move
    EXPECT_TRUE(view.isAnimating());
    // At the same clock instant as setProps, the values have not moved yet.
    EXPECT_EQ(view.currentValues(), circlesValues(0, 0, 0));
    time.now += 0.15;
    const auto midway = view.currentValues();
    // The outer scale goes from 0.75 to 1.0, so a linear move would be at 0.875 half way through
    // the 0.3 seconds. Ease-out is past it.
    EXPECT_GT(midway.outerCircleScale, 0.875) << "ease-out: past half way at half time";
    EXPECT_LT(midway.outerCircleScale, 1.0);
    // Delay does not touch the opacity, so it stays at exactly 0.2.
    EXPECT_EQ(midway.outerCircleOpacity, 0.2);
    time.now += 0.15;
    // Once the full duration has passed, the values equal the target exactly and the animation
    // ends.
    EXPECT_EQ(view.currentValues(), circlesValues(0, 0, 1));
    EXPECT_FALSE(view.isAnimating());
}

TEST(CirclesViewTest, WithAnimationsOffTheCirclesJump)
{
    kelvane::test::ScopedAnimationsOff off;
    ManualClock time;
    CirclesView view(propsFor(0, 0, 0), time.clock());
    view.setProps(propsFor(1, 1, 1));
    // With animations off, setProps lands on the target at once, with no clock time passing.
    EXPECT_EQ(view.currentValues(), circlesValues(1, 1, 1));
    EXPECT_FALSE(view.isAnimating());
}

TEST(CirclesViewTest, TheOuterCircleTouchesTheShorterSideOnlyWithTheDelayAtItsTop)
{
    kelvane::test::ScopedAnimationsOff off;
    CirclesView view(propsFor(1, 1, 1));
    view.setSize(300, 200);
    auto image = paintToImage(view);
    // Shorter side 200: the outer ring (3 points wide) runs through (250, 100).
    const auto atEdge = pixelAt(image, 249, 100);
    EXPECT_GT(atEdge.getAlpha(), 200);
    EXPECT_EQ(pixelAt(image, 295, 100).getAlpha(), 0) << "nothing beyond the shorter side";

    view.setProps(propsFor(1, 1, 0));
    image = paintToImage(view);
    // Delay 0 gives outer scale 0.75, radius 75, so the ring is at x = 225, well left of 249.
    EXPECT_LT(pixelAt(image, 249, 100).getAlpha(), 40) << "scale 0.75 keeps the ring inside";
    // The inner circle stays at scale 0.3: its white ring is brightest 30 points from the centre.
    int brightest = 0;
    float brightness = 0.0f;
    for (int x = 150; x < 200; ++x)
    {
        const auto pixel = pixelAt(image, x, 100);
        // Brightness is weighted by alpha so transparent pixels cannot win. The strict comparison
        // keeps the first of equal maxima.
        const auto b = pixel.getBrightness() * pixel.getFloatAlpha();
        if (b > brightness)
            std::tie(brightest, brightness) = std::make_tuple(x, b);
    }
    // Scale 0.3 of the half side of 100 puts the inner ring at x = 150 + 30.
    EXPECT_NEAR(brightest, 180, 2);
}

TEST(CirclesViewTest, TheMiddleGlowBlursTheRingAsDrawnWithoutAWhiteFringe)
{
    kelvane::test::ScopedAnimationsOff off;
    // Gain 1 gives middle glow 0.8, low pass 1 gives opacities 1.0, and delay 0 gives middle scale
    // 0.75.
    CirclesView view(propsFor(1, 1, 0)); // full glow, full opacity, middle ring at scale 0.75
    view.setSize(300, 200);
    const auto image = paintToImage(view);
    // Shorter side 200: the ring's centre line lies 75 points from the centre, its
    // inner edge at about 69.8. Just inside it the blurred ring lies over the glow:
    // no channel brighter than in both the ring there and the glow colour.
    const auto glow = QuarnUI::Color::glowColor().toColour();
    // Four diagonals, so the check does not rest on pixel-aligned horizontal or vertical edges.
    for (const auto direction : {juce::Point<double>(-1, 1), juce::Point<double>(1, -1),
                                 juce::Point<double>(-1, -1), juce::Point<double>(1, 1)})
    {
        const auto at = [&](double r)
        {
            // Dividing by the square root of 2 on each axis places the sample r points from the
            // centre along the diagonal.
            const auto p = juce::Point<double>(150, 100) + direction * (r / std::sqrt(2.0));
            return pixelAt(image, juce::roundToInt(p.x), juce::roundToInt(p.y));
        };
        const auto ring = at(73.0);
        ASSERT_EQ(ring.getAlpha(), 255);
        // Radii 64 to 69 lie just inside the ring's inner edge at about 69.8. A white fringe would
        // push a channel more than 4 above both the ring's colour and the glow colour.
        for (double r = 64.0; r <= 69.0; r += 1.0)
        {
            const auto fringe = at(r);
            SCOPED_TRACE(juce::String("direction ") + direction.toString() + ", radius " + juce::String(r) +
                         ": " + fringe.toDisplayString(true) + ", ring " + ring.toDisplayString(true));
            EXPECT_GT(fringe.getAlpha(), 60) << "the glow shows";
            EXPECT_LE(fringe.getRed(), std::max(ring.getRed(), glow.getRed()) + 4);
            EXPECT_LE(fringe.getGreen(), std::max(ring.getGreen(), glow.getGreen()) + 4);
            EXPECT_LE(fringe.getBlue(), std::max(ring.getBlue(), glow.getBlue()) + 4);
        }
    }
}

TEST(CirclesViewTest, ARepaintCoversOnlyTheCirclesThatChanged)
{
    const juce::Rectangle<float> frame(0, 0, 395, 350); // centre (197.5, 175), half the shorter side 175
    const auto from = circlesValues(0.5, 0.5, 0.5);
    struct Case
    {
        const char* change;
        CirclesValues to;
        juce::Rectangle<int> area;
    };
    // The square of side 2·radius centred on the frame's centre, rounded outwards to whole pixels.
    const auto around = [](double radius)
    {
        return juce::Rectangle<float>(197.5f - float(radius), 175.0f - float(radius), 2 * float(radius),
                                      2 * float(radius))
            .getSmallestIntegerContainer();
    };
    // Radii from the half side of 175: the middle ring at scale 0.8 plus 1 is 141, the outer ring
    // at 0.875 plus a 2.5 stroke margin, and for delay 0.9 the larger outer scale 0.975. Nothing
    // changed gives an empty area.
    const Case cases[] = {
        {"nothing", from, {}},
        // Only the middle glow: the middle ring's disc (scale 0.8), nothing beyond.
        {"gain", circlesValues(0.9, 0.5, 0.5), around(175 * 0.8 + 1)},
        // The opacities of both rings: the outer ring with its stroke.
        {"low pass", circlesValues(0.5, 0.9, 0.5), around(175 * 0.875 + 2.5)},
        // Both scales, at the larger of the two.
        {"delay", circlesValues(0.5, 0.5, 0.9), around(175 * 0.975 + 2.5)},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CirclesView::changedArea(frame, from, c.to), c.area) << c.change;
        // Swapping from and to gives the same area.
        EXPECT_EQ(CirclesView::changedArea(frame, c.to, from), c.area) << c.change << ", back";
    }
}

TEST(BackGroundTest, ShowsTheCentreDotAndTenRingsOfTwelveDots)
{
    BackGround background;
    background.setSize(400, 300);
    ASSERT_EQ(background.rings().size(), 10u);
    // Ring 4 has radius 150, half the shorter side of 300, and ring 9 has 3 × 150 = 450.
    EXPECT_DOUBLE_EQ(background.rings()[4]->getProps().radius, 150.0);
    EXPECT_DOUBLE_EQ(background.rings()[9]->getProps().radius, 450.0);

    const auto image = paintToImage(background);
    const auto grey = QuarnUI::Color::darkGray().toColour();
    EXPECT_TRUE(coloursClose(pixelAt(image, 200, 150), grey, 30));
    EXPECT_TRUE(coloursClose(pixelAt(image, 350, 150), grey, 30)) << "ring 1.0, dot 0";
    // A point on the horizontal between the centre dot and ring 4's dot is fully transparent, with
    // no fill behind the dots.
    EXPECT_EQ(pixelAt(image, 262, 150).getAlpha(), 0);
}

} // namespace
} // namespace UI_Shared::SoundFieldVisualizer
