/*
 * Checks the filter geometry helpers on a 600 by 300 area: the four points of the shape path for a
 * corner frequency, the corner itself, the level of the flat part and the three-stop gradient.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqFilterGeometry.h"

#include <gtest/gtest.h>

namespace
{

using namespace QuarnUI::SpectrumAnalyzer::FreqFilterGeometry;

// Returns the index-th point of the path from each element's x1 and y1, counting every element
// except closePath; an index past the end yields (-1, -1), which none of the expected points
// equals.
juce::Point<float> pointAt(const juce::Path& path, int index)
{
    juce::Path::Iterator it(path);
    int i = 0;
    while (it.next())
        if (it.elementType != juce::Path::Iterator::closePath && i++ == index)
            return {it.x1, it.y1};
    return {-1.0f, -1.0f};
}

TEST(FreqFilterGeometry, ShapeOfAOneKilohertzCorner)
{
    const auto path = shape(1000.0f, 600.0, 300.0);
    EXPECT_NEAR(pointAt(path, 0).x, 0.0f, 1.0e-3f);
    EXPECT_NEAR(pointAt(path, 0).y, 128.6f, 0.05f);
    EXPECT_NEAR(pointAt(path, 1).x, 363.5f, 0.05f);
    EXPECT_NEAR(pointAt(path, 1).y, 128.6f, 0.05f);
    EXPECT_NEAR(pointAt(path, 2).x, 435.9f, 0.05f);
    EXPECT_NEAR(pointAt(path, 2).y, 300.0f, 1.0e-3f);
    EXPECT_NEAR(pointAt(path, 3).x, 0.0f, 1.0e-3f);
    EXPECT_NEAR(pointAt(path, 3).y, 300.0f, 1.0e-3f);

    const auto c = corner(1000.0f, 600.0, 300.0);
    EXPECT_NEAR(c.x, 363.5, 0.05);
    // The corner's height is the flat level scaled to 300: 300 x 60 / 140 ≈ 128.57, the same 128.6
    // as the path's first two points.
    EXPECT_NEAR(c.y, 300.0 * 60.0 / 140.0, 1.0e-4);
}

TEST(FreqFilterGeometry, EdgeFrequencies)
{
    // 8 kHz: the slope meets the bottom edge exactly at the right edge.
    EXPECT_NEAR(pointAt(shape(8000.0f, 600.0, 300.0), 2).x, 600.0f, 0.01f);
    // 0 Hz: corner and foot on the left edge; no area.
    const auto none = shape(0.0f, 600.0, 300.0);
    EXPECT_EQ(pointAt(none, 1).x, 0.0f);
    EXPECT_EQ(pointAt(none, 2).x, 0.0f);
    EXPECT_NEAR(flatLevel(140.0), 60.0, 1.0e-4);
}

TEST(FreqFilterGeometry, GradientStops)
{
    const auto g = gradient(100.0);
    ASSERT_EQ(g.getNumColours(), 3);
    EXPECT_EQ(g.getColour(0), juce::Colour(0xffffb341));
    EXPECT_NEAR(g.getColourPosition(1), 0.8, 1.0e-9);
    EXPECT_NEAR(g.getColour(1).getFloatAlpha(), 0.8f, 0.01f);
    EXPECT_EQ(g.getColour(2).withAlpha(1.0f), juce::Colour(0xffdb5c5c));
    EXPECT_NEAR(g.getColour(2).getFloatAlpha(), 0.2f, 0.01f);
}

} // namespace
