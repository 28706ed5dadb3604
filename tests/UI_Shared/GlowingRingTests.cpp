#include "QuarnUI/Sources/Theme/Gradient.h"
#include "UI_Shared/Sources/View/GlowingRing.h"
#include "UI_Shared/Sources/View/SoundFieldGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace UI_Shared::SoundFieldVisualizer
{
namespace
{

// The middle ring of the Standard window's sound field, for a card of `frame`.
GlowingRing middleRing(juce::Rectangle<float> frame, double gain, double delay)
{
    const auto values = circlesValues(gain, 1.0, delay);
    const auto side = std::min(frame.getWidth(), frame.getHeight());
    const QuarnUI::LinearGradient gradient{QuarnUI::Gradient::primaryGradient(), {0.0, 1.0}, {1.0, 0.0}};
    return {frame.getCentre(),
            side / 2,
            14.0f,
            juce::FillType(gradient.in(frame)),
            QuarnUI::Color::glowColor().opacityMultiplied(0.8),
            middleGlowRadius(values, side),
            2,
            static_cast<float>(values.middleCircleScale)};
}

struct Agreement
{
    int pixels = 0;    // drawn in either picture
    int withinTwo = 0; // every channel within 2/255
    int largest = 0;   // largest channel difference
};

Agreement compare(const juce::Image& a, const juce::Image& b)
{
    Agreement result;
    const juce::Image::BitmapData pa(a, juce::Image::BitmapData::readOnly),
        pb(b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pa.height; ++y)
        for (int x = 0; x < pa.width; ++x)
        {
            const auto* p = reinterpret_cast<const juce::PixelARGB*>(pa.getPixelPointer(x, y));
            const auto* q = reinterpret_cast<const juce::PixelARGB*>(pb.getPixelPointer(x, y));
            if (p->getAlpha() == 0 && q->getAlpha() == 0)
                continue;
            const int d =
                std::max({std::abs(p->getAlpha() - q->getAlpha()), std::abs(p->getRed() - q->getRed()),
                          std::abs(p->getGreen() - q->getGreen()), std::abs(p->getBlue() - q->getBlue())});
            ++result.pixels;
            result.withinTwo += d <= 2;
            result.largest = std::max(result.largest, d);
        }
    return result;
}

// The profile along the radius against the glow blurred in full, pixel by
// pixel (premultiplied), over the range of the gain and delay, at one and two
// pixels per point.
TEST(GlowingRingTest, TheRadialProfileDrawsTheBlurredRingWithinTwoLevelsAlmostEverywhere)
{
    struct Case
    {
        float width, height, pixelsPerPoint;
        double gain, delay;
        double shareWithinTwo; // of the pixels either picture draws
        int largest;
    };
    // Wide glows: the profile follows the blur closely; what is left lies on
    // single pixels of the ring's inner edge, where the rasteriser's coverage
    // differs by direction. The narrowest glows (the gain near its bottom) are
    // blurred pixel by pixel from that coverage; in between, the profile is
    // corrected by each pixel's own coverage, and misses most there. The rows
    // marked "worst" are the worst of a sweep of the gain in steps of 0.01 and
    // the delay in steps of 0.25 (the figures GlowingRing.h gives).
    const Case cases[] = {
        {395, 350, 1, 1.0, 0.0, 0.99, 4},   {395, 350, 1, 1.0, 1.0, 0.99, 7},
        {395, 350, 1, 0.6, 0.0, 0.99, 4},   {395, 350, 1, 0.6, 1.0, 0.99, 7},
        {395, 350, 1, 0.3, 0.0, 0.98, 5},   {395, 350, 1, 0.3, 1.0, 0.99, 9},
        {395, 350, 1, 0.15, 0.0, 0.85, 12}, {395, 350, 1, 0.08, 1.0, 0.98, 8},
        {395, 350, 1, 0.04, 0.0, 0.97, 10}, {395, 350, 1, 0.01, 0.0, 0.95, 12},
        {200, 150, 2, 1.0, 1.0, 0.99, 4},   {200, 150, 2, 0.3, 0.0, 0.98, 6},
        {200, 150, 2, 0.08, 0.0, 0.98, 8},
        {395, 350, 1, 0.12, 0.25, 0.86, 12}, // worst share
        {395, 350, 1, 0.01, 1.0, 0.97, 67},  // worst pixels: two on the inner edge
        {395, 350, 1, 0.10, 0.75, 0.86, 15}, // worst otherwise
    };
    for (const auto& c : cases)
    {
        const auto ring = middleRing({0, 0, c.width, c.height}, c.gain, c.delay);
        const auto area = ring.pixelBounds(c.pixelsPerPoint);
        const auto agreement =
            compare(ring.blurred(area, c.pixelsPerPoint), ring.fromRadialProfile(area, c.pixelsPerPoint));
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height) + " at " +
                     juce::String(c.pixelsPerPoint) + ", gain " + juce::String(c.gain) + ", delay " +
                     juce::String(c.delay));
        ASSERT_GT(agreement.pixels, 1000);
        EXPECT_GE(static_cast<double>(agreement.withinTwo) / agreement.pixels, c.shareWithinTwo);
        EXPECT_LE(agreement.largest, c.largest);
    }
}

TEST(GlowingRingTest, TheGlowShowsOnlyInsideTheDiscAndFadesTowardsTheCentre)
{
    const auto ring = middleRing({0, 0, 395, 350}, 1.0, 0.0);
    const auto area = ring.pixelBounds(1.0f);
    const auto picture = ring.fromRadialProfile(area, 1.0f);
    const auto centre = (ring.centre - area.getPosition().toFloat()).toInt();
    const auto disc = ring.radius * ring.scale; // 131.25
    const auto alphaAt = [&](float distance)
    { return picture.getPixelAt(centre.x + juce::roundToInt(distance), centre.y).getAlpha(); };
    EXPECT_EQ(alphaAt(disc + 2.0f), 0) << "the stroke's outer half and the glow beyond are masked";
    EXPECT_EQ(alphaAt(disc - 3.0f), 255) << "the stroke";
    EXPECT_GT(alphaAt(disc - 15.0f), alphaAt(disc - 30.0f));
    EXPECT_GT(alphaAt(disc - 30.0f), 10);
    EXPECT_EQ(alphaAt(20.0f), 0) << "the centre stays clear";
}

} // namespace
} // namespace UI_Shared::SoundFieldVisualizer
