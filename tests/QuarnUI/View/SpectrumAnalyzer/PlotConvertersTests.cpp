/*
 * Checks the conversions between plot values and relative positions: decibels to positions from
 * the top, frequencies to logarithmic positions between 10 Hz and 20 kHz, both inverses, the grid
 * values and the fixed-point text.
 */
#include "QuarnUI/Sources/Utils/FixedPointText.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/DecibelsToRelativePositions.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqsToRelativePosition.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/GridValues.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/RelativePositionToDecibels.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/RelativePositionToFreqs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

using namespace QuarnUI;
using Floats = std::vector<float>;
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

struct Pair
{
    float in;
    double out;
};

TEST(PlotConvertersTest, DecibelsToPositionsFromTheTopClampedToPlus20AndMinus120)
{
    // The default span runs from +20 dB at 0 to -120 dB at 1, 140 dB in all: -40 dB lies 60 dB
    // below the top, 60 / 140 = 3 / 7; values past either bound and both infinities clamp.
    const Pair cases[] = {{20.0f, 0.0},   {0.0f, 1.0 / 7.0}, {-40.0f, 3.0 / 7.0},
                          {-120.0f, 1.0}, {30.0f, 0.0},      {-200.0f, 1.0},
                          {-inf, 1.0},    {inf, 0.0},        {-50.0f, 0.5}};
    const auto& converter = DecibelsToRelativePositions::shared();
    for (const auto c : cases)
    {
        EXPECT_NEAR(converter.convert(c.in), c.out, 1e-6) << c.in;
        EXPECT_NEAR(converter.convert(Floats{c.in})[0], c.out, 1e-6) << c.in;
    }
    EXPECT_TRUE(std::isnan(converter.convert(nan))); // passes the single-value clamp
    EXPECT_TRUE(converter.convert(Floats{}).empty());
    EXPECT_EQ(converter.convert(Floats(5, -10.0f)).size(), 5u);
}

// The level meter's bounds, through the inherited conversions.
struct MeterBounds : DecibelsToRelativePositions
{
    float minDecibel() const override { return -60.0f; }
    float maxDecibel() const override { return 12.0f; }
};

struct DownwardBounds : DecibelsToRelativePositions
{
    float minDecibel() const override { return 0.0f; }
    float maxDecibel() const override { return -10.0f; }
};

TEST(PlotConvertersTest, ASubclassesBoundsSetTheClampAndTheScale)
{
    const MeterBounds meter;
    // With -60 to 12 dB the span is 72 dB, so -24 dB lies 36 dB below the top, at 0.5.
    const Pair cases[] = {{-60.0f, 1.0}, {12.0f, 0.0}, {-120.0f, 1.0}, {-24.0f, 0.5}, {20.0f, 0.0}};
    for (const auto c : cases)
    {
        EXPECT_NEAR(meter.convert(c.in), c.out, 1e-6) << c.in;
        EXPECT_NEAR(meter.convert(Floats{c.in})[0], c.out, 1e-6) << c.in;
    }
}

TEST(PlotConvertersDeathTest, BoundsRunningDownwardsAreAProgrammingError)
{
    // Bounds whose maximum lies below their minimum abort with a message containing "cannot run
    // downwards".
    EXPECT_DEATH(DownwardBounds().convert(1.0f), "cannot run downwards");
}

TEST(PlotConvertersTest, FrequenciesToLogarithmicPositions)
{
    // Positions are log10(f / 10) / log10(2000): 1000 Hz gives 2 / 3.30103 ≈ 0.6059; the list form
    // clamps 5 Hz up to 0 and 40 kHz down to 1.
    const auto list = FreqsToRelativePosition::convert(Floats{5.0f, 10.0f, 1000.0f, 20000.0f, 40000.0f});
    const Floats expected{0.0f, 0.0f, 0.6059f, 1.0f, 1.0f};
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_NEAR(list[i], expected[i], 1e-4) << i;
    EXPECT_TRUE(FreqsToRelativePosition::convert(Floats{}).empty());

    // The single form does not clamp.
    const Pair singles[] = {{0.0f, 0.0},        {5.0f, -0.0912},  {10.0f, 0.0},
                            {20.0f, 0.0912},    {100.0f, 0.3029}, {1000.0f, 0.6059},
                            {10000.0f, 0.9088}, {20000.0f, 1.0},  {40000.0f, 1.0912}};
    // 0 Hz maps to 0 where the logarithm would give minus infinity; below 10 Hz and above 20 kHz
    // the values run past 0 and 1.
    for (const auto c : singles)
        EXPECT_NEAR(FreqsToRelativePosition::convert(c.in), c.out, 1e-4) << c.in;
    EXPECT_TRUE(std::isnan(FreqsToRelativePosition::convert(-5.0f)));
}

TEST(PlotConvertersTest, PositionsBackToFrequenciesAndDecibels)
{
    // Position 0.5 gives 10 x 2000^0.5 ≈ 447.21 Hz; position 0 returns 0 Hz, while negative
    // positions clamp to 10 Hz and those above 1 to 20 kHz.
    const Pair freqs[] = {{0.0f, 0.0},       {0.001f, 10.076}, {0.5f, 447.21},
                          {1.0f, 19999.996}, {2.0f, 20000.0},  {-1.0f, 10.0}};
    // Each case allows a relative error of 1e-5 plus 1e-3 absolute, so the 0 Hz case still has a
    // tolerance.
    for (const auto c : freqs)
        EXPECT_NEAR(RelativePositionToFreqs::convert(c.in), c.out, c.out * 1e-5 + 1e-3) << c.in;
    EXPECT_LE(RelativePositionToFreqs::convert(1.0f), 20000.0f);

    // Decibel positions count from the bottom here: 0.5 gives -120 + 0.5 x 140 = -50 dB, and
    // positions outside 0 to 1 clamp.
    const Pair decibels[] = {{-0.5f, -120.0}, {0.0f, -120.0}, {0.5f, -50.0}, {1.0f, 20.0}, {1.5f, 20.0}};
    for (const auto c : decibels)
        EXPECT_NEAR(RelativePositionToDecibels::convert(c.in), c.out, 1e-4) << c.in;

    // The handles' pair: slider value from gain, and back.
    for (const float gain : {-120.0f, -60.0f, -3.0f, 0.0f, 12.5f, 20.0f})
    {
        // The top-down position is flipped to a bottom-up one before the inverse, and each gain
        // inside the span must come back within 1e-4.
        const auto position = 1.0 - DecibelsToRelativePositions::shared().convert(gain);
        EXPECT_NEAR(RelativePositionToDecibels::convert(static_cast<float>(position)), gain, 1e-4);
    }
}

TEST(PlotConvertersTest, GridValues)
{
    const auto& freqs = SpectrumAnalyzer::gridFreqs();
    ASSERT_EQ(freqs.size(), 29u);
    EXPECT_EQ(freqs.front(), 10.0f);
    EXPECT_EQ(freqs.back(), 20000.0f);
    EXPECT_TRUE(std::is_sorted(freqs.begin(), freqs.end()));
    EXPECT_EQ(std::adjacent_find(freqs.begin(), freqs.end()), freqs.end());
    EXPECT_EQ(freqs[9], 100.0f);
    EXPECT_EQ(freqs[17], 900.0f);
    EXPECT_EQ(freqs[27], 10000.0f);
    EXPECT_EQ(&freqs, &SpectrumAnalyzer::gridFreqs()); // made once
    EXPECT_EQ(SpectrumAnalyzer::gridDecibels(), (Floats{-120.0f, -80.0f, -40.0f, 0.0f, 20.0f}));
}

TEST(PlotConvertersTest, FixedTextIgnoresTheLocale)
{
    struct Case
    {
        double value;
        int decimals;
        const char* text;
    };
    // In these cases halves round to the even digit (2.5 and 1.5 both give 2, 1234567.25 gives
    // 1234567.2), a carry widens the text (999.6 gives 1000), a negative value rounding to zero
    // keeps its sign, and no digit grouping appears.
    const Case cases[] = {{-12.34, 1, "-12.3"},  {3.0, 1, "3.0"},     {-0.04, 1, "-0.0"},
                          {2.5, 0, "2"},         {1.5, 0, "2"},       {999.6, 0, "1000"},
                          {12345.0, 0, "12345"}, {-120.0, 0, "-120"}, {1234567.25, 1, "1234567.2"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatFixed(c.value, c.decimals), juce::String(c.text)) << c.value;
}

} // namespace
