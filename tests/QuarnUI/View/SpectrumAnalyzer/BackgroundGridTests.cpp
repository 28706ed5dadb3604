/*
 * Checks the spectrum analyser's background grid. The tests cover the relative positions of its
 * frequency and decibel lines, and that the props' colour and line width reach the line drawing.
 * They also check that painting puts strokes in the props' colour on the lines and the frame, and
 * leaves the cells between lines transparent.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/BackgroundGrid.h"

#include "support/UITest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvane::test
{
namespace
{

using QuarnUI::SpectrumAnalyzer::BackgroundGrid;

TEST(BackgroundGridTest, LinesAtTheGridFrequenciesAndDecibels)
{
    const auto vertical = BackgroundGrid::verticalLines();
    // There are 29 vertical lines; only a sample of indices is checked, including both ends at 0
    // and 1.
    ASSERT_EQ(vertical.size(), 29u);
    const struct
    {
        std::size_t index;
        double position;
    } marks[] = {{0, 0.0}, {1, 0.0912}, {9, 0.3029}, {18, 0.6059}, {27, 0.9088}, {28, 1.0}};
    for (const auto m : marks)
        EXPECT_NEAR(vertical[m.index], m.position, 1e-4) << m.index;

    const auto horizontal = BackgroundGrid::horizontalLines();
    // The horizontal positions run from 1 down to 0, spaced 2/7 apart after the first step of 2/7.
    const std::vector<double> expected{1.0, 5.0 / 7.0, 3.0 / 7.0, 1.0 / 7.0, 0.0};
    ASSERT_EQ(horizontal.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(horizontal[i], expected[i], 1e-6);

    BackgroundGrid grid({QuarnUI::Color::lightGray(), 2.0});
    // The grid hands its computed vertical lines and its width unchanged to the lines component it
    // paints with.
    EXPECT_EQ(grid.lines().getProps().verticalLines, vertical);
    EXPECT_EQ(grid.lines().getProps().lineWidth, 2.0);
}

TEST(BackgroundGridTest, PaintsItsLinesInItsColour)
{
    const auto colour = juce::Colour(0xff4eaaff);
    BackgroundGrid grid({colour, 1.0});
    grid.setSize(701, 141);
    const auto image = paintToImage(grid);
    saveArtefact(image, "BackgroundGrid");

    // A line between pixels covers two of them partly, the frame lines half their
    // width inside: look for the stronger part nearby.
    const auto strokedNear = [](const juce::Image& picture, int x, int y, juce::Colour c)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const auto p = pixelAt(picture, x + dx, y + dy);
                // The sample's alpha is swapped for the wanted colour's before comparing, so only
                // RGB within 12 decides. An alpha of at least 100 is required, which rules out
                // faint anti-aliased edges.
                if (p.getAlpha() >= 100 && coloursClose(p.withAlpha(c.getAlpha()), c, 12))
                    return true;
            }
        return false;
    };
    // The 1 kHz line, the 0 dB line, the frame, and an empty cell between lines.
    EXPECT_TRUE(strokedNear(image, static_cast<int>(0.60587 * 701.0), 70, colour));
    EXPECT_TRUE(strokedNear(image, 350, 20, colour));
    EXPECT_TRUE(strokedNear(image, 1, 70, colour));
    EXPECT_TRUE(strokedNear(image, 350, 140, colour));
    // A pixel inside an empty cell has alpha 0, so the grid paints no background of its own.
    EXPECT_EQ(pixelAt(image, 40, 40).getAlpha(), 0);
    // After setProps the next paint uses the new colour.
    grid.setProps({juce::Colours::red, 1.0});
    EXPECT_TRUE(strokedNear(paintToImage(grid), 350, 20, juce::Colours::red));
}

} // namespace
} // namespace kelvane::test
