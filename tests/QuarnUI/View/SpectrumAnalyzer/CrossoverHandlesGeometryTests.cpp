/*
 * Checks the pure layout math behind the crossover handles. The tests cover band edges and widths
 * from the two crossover frequencies, the mapping between gain and height in both directions, and
 * how a dragged crossover is clamped by the other one. They also cover when the low-mid handle is
 * raised, when a band shows its decibel field, and how gains are formatted as text.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/CrossoverHandlesGeometry.h"

#include <gtest/gtest.h>

namespace
{

using namespace QuarnUI::SpectrumAnalyzer::CrossoverHandlesGeometry;

TEST(CrossoverHandlesGeometry, BandsFromTheCrossovers)
{
    // With bands(lowMid, midHigh, width, height) at width 600, 1 kHz lands at x 363.5 and 5 kHz at
    // 490.6. That makes the middle band 490.6 - 363.5 = 127.1 wide and the high band 600 - 490.6 =
    // 109.4 wide. The handle height is a quarter of the 400 height.
    const auto b = bands(1000.0f, 5000.0f, 600.0, 400.0);
    EXPECT_NEAR(b.xLowMid, 363.5, 0.1);
    EXPECT_NEAR(b.xMidHigh, 490.6, 0.1);
    EXPECT_NEAR(b.lowWidth, 363.5, 0.1);
    EXPECT_NEAR(b.midWidth, 127.1, 0.1);
    EXPECT_NEAR(b.highWidth, 109.4, 0.1);
    EXPECT_DOUBLE_EQ(b.handleHeight, 100.0);
    EXPECT_DOUBLE_EQ(b.handleShift, -150.0); // -3H/8

    // Crossovers out of order: the middle band is laid out with no width.
    const auto crossed = bands(5000.0f, 1000.0f, 600.0, 400.0);
    // The middle band's width is clamped at 0 rather than going negative, and the high band starts
    // at the larger crossover.
    EXPECT_EQ(crossed.midWidth, 0.0);
    EXPECT_NEAR(crossed.highWidth, 600.0 - 363.5, 0.1);
}

TEST(CrossoverHandlesGeometry, GainLineAndSliderValueAreInverses)
{
    struct Case
    {
        float gain;
        double y;
    };
    // gainY maps -120..20 dB linearly onto 0..1 across a 140 dB span, so 0 dB sits at 120/140.
    // Gains beyond either end are clamped, as the +40 and -200 cases show.
    const Case cases[] = {{20.0f, 1.0}, {-120.0f, 0.0}, {0.0f, 120.0 / 140.0}, {40.0f, 1.0}, {-200.0f, 0.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(gainY(c.gain), c.y, 1.0e-6) << c.gain;
    for (const float gain : {-120.0f, -35.5f, 0.0f, 6.0f, 20.0f})
        EXPECT_NEAR(gainForValue(gainY(gain)), gain, 1.0e-4f) << gain;
    // A quarter of the height is 35 dB; values beyond the ends write the ends.
    EXPECT_NEAR(gainForValue(gainY(-40.0f) + 0.25), -5.0f, 1.0e-4f);
    // Values above 1 and below 0 write the range ends, +20 and -120 dB.
    EXPECT_EQ(gainForValue(1.5), 20.0f);
    EXPECT_EQ(gainForValue(-0.5), -120.0f);
}

TEST(CrossoverHandlesGeometry, CrossoversStopAtEachOther)
{
    // Low-mid dragged past mid-high stops at mid-high; below it, it follows.
    EXPECT_EQ(lowMidFrequencyToWrite(position(8000.0f), 5000.0f), 5000.0f);
    EXPECT_NEAR(lowMidFrequencyToWrite(position(800.0f), 5000.0f), 800.0f, 0.1f);
    EXPECT_EQ(midHighFrequencyToWrite(position(500.0f), 1000.0f), 1000.0f);
    EXPECT_NEAR(midHighFrequencyToWrite(position(9000.0f), 1000.0f), 9000.0f, 1.0f);
    // Exactly 0 writes 0 Hz, below it 10 Hz, past the right edge 20 kHz.
    EXPECT_EQ(lowMidFrequencyToWrite(0.0, 5000.0f), 0.0f);
    EXPECT_EQ(lowMidFrequencyToWrite(-0.1, 5000.0f), 10.0f);
    EXPECT_EQ(midHighFrequencyToWrite(1.3, 1000.0f), 20000.0f);
}

TEST(CrossoverHandlesGeometry, RaisedLowMidAndDecibelField)
{
    // The low-mid handle is raised only when its frequency sits at 20 kHz; 19 kHz is not enough.
    EXPECT_TRUE(isLowMidRaised(20000.0f));
    EXPECT_FALSE(isLowMidRaised(19000.0f));
    // The decibel field appears only for band widths above 70.
    EXPECT_FALSE(showsDecibelField(70.0));
    EXPECT_TRUE(showsDecibelField(70.5));
}

TEST(CrossoverHandlesGeometry, DecibelText)
{
    struct Case
    {
        float gain;
        const char* text;
    };
    // Gains are rounded to one decimal with no "+" sign and no unit. -0.04 keeps its minus as
    // "-0.0".
    const Case cases[] = {
        {1.25f, "1.3"},  {-1.25f, "-1.3"}, {0.0f, "0.0"},       {-0.04f, "-0.0"},
        {-6.0f, "-6.0"}, {12.5f, "12.5"},  {-120.0f, "-120.0"}, {3.14159f, "3.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decibelText(c.gain), juce::String(c.text)) << c.gain;
}

} // namespace
