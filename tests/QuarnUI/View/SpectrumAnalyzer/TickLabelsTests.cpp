/*
 * Tests for the spectrum analyzer's two tick-label strips: how frequencies become label texts,
 * where each label lands along the strip, and how the strips paint. The layout tests call the
 * static `layout` functions with props and the strip's length, with no component involved. The
 * painting test asks each strip's `endRoomFor` how much room its end labels need and stores that
 * in the props before building the strip. It then places the strip so the axis ends lie that far
 * in from its edges, and checks that the labels on the axis ends are drawn whole and that nothing
 * is painted past the strip's bounds.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/XTickLabels.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/YTickLabels.h"

#include "QuarnUI/Sources/Theme/Color.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

namespace kelvane::test
{
namespace
{

using QuarnUI::YTickLabels;
using QuarnUI::SpectrumAnalyzer::XTickLabels;

TEST(XTickLabelsTest, FrequencyLabelTexts)
{
    struct Case
    {
        float freq;
        const char* text;
    };
    // Below 1000 the value is rounded to a whole number, so 999.6 gives "1000" rather than "1k".
    // From 1000 up it is shown in thousands, and 1500 and 2500 both give "2k": a half rounds to
    // the even thousand.
    const Case cases[] = {{10.0f, "10"},     {100.0f, "100"},  {999.0f, "999"}, {999.6f, "1000"},
                          {1000.0f, "1k"},   {1500.0f, "2k"},  {2500.0f, "2k"}, {12345.0f, "12k"},
                          {10000.0f, "10k"}, {20000.0f, "20k"}};
    for (const auto& c : cases)
        EXPECT_EQ(XTickLabels::freqToLabel(c.freq), juce::String(c.text)) << c.freq;
}

TEST(XTickLabelsTest, LabelsAreCentredOnTheirFrequenciesAtHalfTheHeight)
{
    // No end room is given here, so the axis fills the whole 500 points.
    const XTickLabels::Props props{12.0f, {10.0f, 100.0f, 1000.0f, 10000.0f, 20000.0f}};
    const auto labels = XTickLabels::layout(props, 500.0f);
    const struct
    {
        const char* text;
        float x;
    } expected[] = {{"10", 0.0f}, {"100", 151.47f}, {"1k", 302.94f}, {"10k", 454.41f}, {"20k", 500.0f}};
    ASSERT_EQ(labels.size(), 5u);
    for (std::size_t i = 0; i < labels.size(); ++i)
    {
        EXPECT_EQ(labels[i].text, juce::String(expected[i].text));
        EXPECT_NEAR(labels[i].centre.x, expected[i].x, 0.05f);
        // 6 is half of the props' 12-point font size, since `layout` is given only the width.
        EXPECT_EQ(labels[i].centre.y, 6.0f);
    }
}

TEST(YTickLabelsTest, DefaultsPlaceTheGridDecibelsDownTheStrip)
{
    const YTickLabels labels;
    const auto& props = labels.getProps();
    EXPECT_EQ(props.fontSize, 12.0f);
    EXPECT_EQ(props.width, 28.0f);
    EXPECT_EQ(props.textAlignment, juce::Justification(juce::Justification::centredLeft));

    // The defaults map 20 dB to the top and -120 dB to the bottom, a 140 dB span over 280 points,
    // which is 2 points per dB. For example -80 lies 100 dB below the top, at 200.
    const auto layout = YTickLabels::layout(props, 280.0f);
    const struct
    {
        const char* text;
        float y;
    } expected[] = {{"-120", 280.0f}, {"-80", 200.0f}, {"-40", 120.0f}, {"0", 40.0f}, {"20", 0.0f}};
    ASSERT_EQ(layout.size(), 5u);
    for (std::size_t i = 0; i < layout.size(); ++i)
    {
        EXPECT_EQ(layout[i].text, juce::String(expected[i].text));
        EXPECT_NEAR(layout[i].frame.getCentreY(), expected[i].y, 0.01f);
        // 14 is half of the default 28-point width: each label frame spans the whole strip and is
        // centred left to right.
        EXPECT_EQ(layout[i].frame.getCentreX(), 14.0f);
        EXPECT_EQ(layout[i].frame.getWidth(), 28.0f);
    }
}

TEST(YTickLabelsTest, AnotherScaleAndListMoveTheLabels)
{
    YTickLabels::Props props;
    props.decibels = {-60.0f, 12.0f};
    // This maps 12 dB to 0 and -60 dB to 1, and `layout` multiplies the result by the height. At a
    // height of 72, -60 lands at 72 and 12 at 0.
    props.decibelToRelativePos = [](float db) { return (12.0 - db) / 72.0; };
    const auto layout = YTickLabels::layout(props, 72.0f);
    ASSERT_EQ(layout.size(), 2u);
    EXPECT_NEAR(layout[0].frame.getCentreY(), 72.0f, 1e-4f);
    EXPECT_NEAR(layout[1].frame.getCentreY(), 0.0f, 1e-4f);
}

// Ink (alpha above 100) of a picture inside an area.
int inkIn(const juce::Image& image, juce::Rectangle<int> area)
{
    // Counts pixels whose alpha is over 100. The area's right and bottom edges are excluded, so
    // the count covers exactly its width times its height.
    int count = 0;
    for (int py = area.getY(); py < area.getBottom(); ++py)
        for (int px = area.getX(); px < area.getRight(); ++px)
            count += image.getPixelAt(px, py).getAlpha() > 100 ? 1 : 0;
    return count;
}

// What a strip paints when nothing clips it: the strip `margin` points inside a
// picture of its own. The framework clips each component's painting to its
// bounds, so only here does ink past them show.
juce::Image paintUnclipped(juce::Component& strip, int margin, float scale)
{
    // The image covers the strip plus `margin` points on every side, in pixels at `scale`.
    const auto area = strip.getLocalBounds().expanded(margin).toFloat() * scale;
    // Cleared to transparent, so every counted pixel is ink the strip painted.
    juce::Image image(juce::Image::ARGB, juce::roundToInt(area.getWidth()), juce::roundToInt(area.getHeight()),
                      true);
    juce::Graphics g(image);
    // Translating before scaling maps a local point p to (p + margin) * scale. The strip's own
    // bounds therefore sit at the pixels the caller gets by shifting them by `margin` and scaling.
    g.addTransform(juce::AffineTransform::translation(static_cast<float>(margin), static_cast<float>(margin))
                       .scaled(scale));
    strip.paint(g);
    return image;
}

// The strips inside a parent, each given the room its end labels need: the
// labels centred on the axis ends are drawn whole, and neither strip paints
// past its bounds.
TEST(TickLabelsTest, EndLabelsLieWholeInsideTheRoomOfTheirStrips)
{
    constexpr float scale = 2.0f;
    juce::Component parent;
    parent.setSize(480, 300);
    XTickLabels::Props xProps{12.0f, {10.0f, 100.0f, 1000.0f, 10000.0f, 20000.0f}};
    // `endRoomFor` returns whole points. Its value goes into the props before the strip is built,
    // because the constructor takes the props.
    const int xRoom = XTickLabels::endRoomFor(xProps);
    xProps.endRoom = static_cast<float>(xRoom);
    XTickLabels x(xProps);
    // The axis from 60 to 460.
    x.setBounds(60 - xRoom, 10, 400 + 2 * xRoom, 12);
    YTickLabels::Props yProps;
    const int yRoom = YTickLabels::endRoomFor(yProps);
    yProps.endRoom = static_cast<float>(yRoom);
    YTickLabels y(yProps);
    // The axis from 60 to 260.
    y.setBounds(10, 60 - yRoom, 28, 200 + 2 * yRoom);
    parent.addAndMakeVisible(x);
    parent.addAndMakeVisible(y);
    // A room of zero or a few points would let the checks on the outer pixels and on the end rooms
    // pass trivially.
    EXPECT_GT(xRoom, 4);
    EXPECT_GT(yRoom, 4);

    const auto image = paintToImage(parent, scale);
    saveArtefact(image, "TickLabels");
    const auto grey = QuarnUI::Color::gray().toColour();
    // A pixel counts as grey when it is nearly opaque and within 40 of the theme's gray.
    const auto isGrey = [&](juce::Colour c) { return c.getAlpha() > 200 && coloursClose(c, grey, 40); };
    EXPECT_GT(countPixels(image, isGrey), 200);
    // Each pixel with some ink must match the theme gray once its alpha is set to the gray's.
    // Anti-aliased edges may fade, but no other colour may appear.
    EXPECT_EQ(
        countPixels(image, [&](juce::Colour c)
                    { return c.getAlpha() > 60 && !coloursClose(c.withAlpha(grey.getAlpha()), grey, 40); }),
        0);

    // Converts a rectangle in the parent's points to the image's pixels at `scale`.
    const auto scaled = [scale](juce::Rectangle<int> r) { return (r.toFloat() * scale).toNearestInt(); };
    constexpr int margin = 20;
    for (juce::Component* strip : {static_cast<juce::Component*>(&x), static_cast<juce::Component*>(&y)})
    {
        // Equal counts inside the bounds and in the whole image mean the margin stayed empty.
        const auto unclipped = paintUnclipped(*strip, margin, scale);
        const auto inside = inkIn(unclipped, scaled(strip->getLocalBounds().translated(margin, margin)));
        EXPECT_GT(inside, 100);
        EXPECT_EQ(inkIn(unclipped, unclipped.getBounds()), inside)
            << (strip == &x ? "the frequency" : "the decibel") << " strip paints past its bounds";
    }
    // "10" and "20k" in the x strip's room beyond the axis ends, "20" and "-120" in the y strip's.
    EXPECT_GT(inkIn(image, scaled({x.getX(), 10, xRoom, 12})), 0);
    // 460 is the x axis' right end, so this is the room from there to the strip's right edge.
    EXPECT_GT(inkIn(image, scaled({460, 10, xRoom, 12})), 0);
    EXPECT_GT(inkIn(image, scaled({10, y.getY(), 28, yRoom})), 0);
    EXPECT_GT(inkIn(image, scaled({10, 260, 28, yRoom})), 0);
    // Whole: no ink on the strips' outermost pixels.
    EXPECT_EQ(inkIn(image, scaled({x.getX(), 10, 1, 12})), 0);
    EXPECT_EQ(inkIn(image, scaled({x.getRight() - 1, 10, 1, 12})), 0);
    EXPECT_EQ(inkIn(image, scaled({10, y.getY(), 28, 1})), 0);
    EXPECT_EQ(inkIn(image, scaled({10, y.getBottom() - 1, 28, 1})), 0);
    // This square lies outside both strips: the x strip covers rows 10 to 22 and the y strip
    // columns 10 to 38.
    EXPECT_EQ(inkIn(image, scaled({200, 100, 40, 40})), 0); // nothing in the middle
}

} // namespace
} // namespace kelvane::test
