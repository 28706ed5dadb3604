/*
 * Checks the Color type's hex parsing and formatting, the named palette colours and the stock
 * gradients. fromHex reads RRGGBB, RGB or AARRGGBB text into an sRGB colour. toHex writes RRGGBB
 * and adds an AA suffix whenever opacity is below 1. The two therefore round-trip only for opaque
 * colours. The palette and gradient tests pin each named colour to its hex text and to the
 * juce::Colour it converts to.
 */
#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/Gradient.h"
#include "QuarnUI/Sources/Theme/Styles.h"

#include <gtest/gtest.h>

namespace
{

using QuarnUI::Color;

struct HexCase
{
    const char* text;
    int red, green, blue, alpha;
};

// gtest prints parameter values through this overload, so a failing case is shown by its text.
void PrintTo(const HexCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class HexParsing : public ::testing::TestWithParam<HexCase>
{
};

TEST_P(HexParsing, GivesTheChannels)
{
    const auto& c = GetParam();
    // Each channel is compared as a fraction of 255, so 0x2A must read back as 42 / 255.
    const auto color = Color::fromHex(c.text);
    EXPECT_EQ(color.space(), Color::Space::sRGB);
    EXPECT_DOUBLE_EQ(color.red(), c.red / 255.0) << c.text;
    EXPECT_DOUBLE_EQ(color.green(), c.green / 255.0) << c.text;
    EXPECT_DOUBLE_EQ(color.blue(), c.blue / 255.0) << c.text;
    EXPECT_DOUBLE_EQ(color.opacity(), c.alpha / 255.0) << c.text;
}

// Some worked cases. F0A doubles each digit to FF00AA, giving 255, 0 and 170. In 12G456, reading
// stops at G, so the value is 0x12 and lands in blue. 0x2A29 has six characters, so it is taken as
// RRGGBB, though its value is 0x2A29; red is 0, green 0x2A and blue 0x29.
INSTANTIATE_TEST_SUITE_P(
    Texts, HexParsing,
    ::testing::Values(HexCase{"2A292F", 0x2A, 0x29, 0x2F, 255}, HexCase{"#2A292F", 0x2A, 0x29, 0x2F, 255},
                      HexCase{"  #2a292f; ", 0x2A, 0x29, 0x2F, 255}, HexCase{"F0A", 255, 0, 170, 255},
                      HexCase{"#fff", 255, 255, 255, 255}, HexCase{"80FF0000", 255, 0, 0, 128},
                      HexCase{"00000000", 0, 0, 0, 0},
                      // Wrong lengths: the almost invisible near-black.
                      HexCase{"12345", 1, 1, 0, 1}, HexCase{"", 1, 1, 0, 1}, HexCase{"#", 1, 1, 0, 1},
                      HexCase{"1234567", 1, 1, 0, 1}, HexCase{"123456789", 1, 1, 0, 1},
                      // Unreadable digits count as 0; reading stops at the first non-digit.
                      HexCase{"GG0000", 0, 0, 0, 255}, HexCase{"12G456", 0, 0, 0x12, 255},
                      // Characters inside the text stay and count.
                      HexCase{"2A 92F", 0, 0, 0x2A, 255},
                      // The scanner's 0x prefix; the length counts the prefix too.
                      HexCase{"0x2A29", 0, 0x2A, 0x29, 255}, HexCase{"0XF", 0, 0, 255, 255}));

struct ToHexCase
{
    Color color;
    std::optional<juce::String> text;
};

TEST(ColorToHex, FollowsTheRules)
{
    // Channels and opacity are scaled by 255 and rounded. Opacity 0.5 gives 127.5, written as 80,
    // and the backdrop's 0.7 gives 178.5, written as B3. Opacity 0.999 gives 254.745, written as
    // FF but still appended because the colour is not fully opaque. Grayscale colours give no hex
    // text at all.
    const ToHexCase cases[] = {
        {Color::background(), juce::String("2A292F")},
        {Color::background().opacityMultiplied(0.5), juce::String("2A292F80")},
        {Color::backdrop(), juce::String("36343BB3")},
        {Color(1.0, 0.0, 0.0, 0.0), juce::String("FF000000")},
        {Color(0.5, 0.5, 0.5), juce::String("808080")}, // 127.5 rounds away from zero
        {Color(0.0, 0.0, 0.0, 0.999), juce::String("000000FF")},
        {Color::grayscale(0.5), std::nullopt},
        {Color::grayscale(0.5, 0.5), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.color.toHex(), c.text) << c.text.value_or("none");
}

TEST(ColorToHex, RoundTripsThroughTheParserForOpaqueColours)
{
    for (const char* text : {"2A292F", "F2F2F6", "A05FFF", "70FFDD", "000000", "FFFFFF", "0A0B0C"})
        EXPECT_EQ(Color::fromHex(text).toHex(), juce::String(text));
    // With opacity the two texts differ: AARRGGBB in, RRGGBBAA out.
    EXPECT_EQ(Color::fromHex("80FF0000").toHex(), juce::String("FF000080"));
}

TEST(Palette, HoldsItsColours)
{
    const std::pair<const Color&, const char*> palette[] = {
        {Color::background(), "2A292F"},       {Color::backgroundLight(), "F2F2F6"},
        {Color::panelBackground(), "2A282E"},  {Color::lightGray(), "CCCCCC"},
        {Color::darkGray(), "444444"},         {Color::glowColor(), "4EAAFF"},
        {Color::quarnPrimaryDark(), "A05FFF"}, {Color::quarnPrimaryLight(), "70FFDD"},
        {Color::quarnOrangeDark(), "DB5C5C"},  {Color::quarnOrangeLight(), "FFB341"},
        {Color::quarnYellow(), "FFF625"},      {Color::quarnCyan(), "3CCDD3"},
    };
    for (const auto& [color, hex] : palette)
    {
        EXPECT_EQ(color.toHex(), juce::String(hex));
        // juce::Colour::fromString reads AARRGGBB, so FF is put in front to make the palette text
        // opaque.
        EXPECT_EQ(color.toColour(), juce::Colour::fromString(juce::String("FF") + hex));
    }
    EXPECT_DOUBLE_EQ(Color::backdrop().opacity(), 0.7);
    EXPECT_EQ(&Color::background(), &Color::background()) << "made once and shared";
    EXPECT_EQ(QuarnUI::Styles::cornerRaidus, 6.0);
}

TEST(Palette, GradientsHaveTheirStops)
{
    using QuarnUI::Gradient;
    const auto& primary = Gradient::primaryGradient().stops;
    ASSERT_EQ(primary.size(), 2u);
    // The primary gradient runs from the dark primary colour at 0 to the light one at 1.
    EXPECT_EQ(primary[0], (Gradient::Stop{Color::quarnPrimaryDark(), 0.0}));
    EXPECT_EQ(primary[1], (Gradient::Stop{Color::quarnPrimaryLight(), 1.0}));
    EXPECT_EQ(Gradient::grayGradient().stops[0].color.toHex(), juce::String("A5A5A5"));
    EXPECT_EQ(Gradient::orangeGradient().stops[1].color, Color::quarnOrangeLight());

    const auto& light = Gradient::light().stops;
    ASSERT_EQ(light.size(), 4u);
    const double locations[] = {0.0, 0.55, 0.65, 1.0};
    const char* texts[] = {"0000004D", "1D192B1A", "6763790D", "FFFFFF0D"};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_DOUBLE_EQ(light[i].location, locations[i]);
        EXPECT_EQ(light[i].color.toHex(), juce::String(texts[i]));
    }

    // Laid along a line, leading to trailing edge.
    const auto along = Gradient::primaryGradient().along({0, 0}, {100, 0});
    EXPECT_EQ(along.getColourAtPosition(0.0), Color::quarnPrimaryDark().toColour());
    EXPECT_EQ(along.getColourAtPosition(1.0), Color::quarnPrimaryLight().toColour());
    // A single evenly spaced colour still covers the whole line, so its far end is that colour.
    const auto single = Gradient::evenlySpaced({Color::quarnCyan()}).along({0, 0}, {1, 0});
    EXPECT_EQ(single.getColourAtPosition(1.0), Color::quarnCyan().toColour());
}

} // namespace
