/*
 * Builds colours from doubles, framework colours or hexadecimal text, and converts them back to
 * hex text and framework colours. The constructor clamps every component to 0 ... 1 and turns NaN
 * into 0; grayscale and opacityMultiplied go through the same clamp. fromHex trims
 * non-alphanumerics from both ends, scans the digits with saturation on overflow, then picks the
 * layout by the trimmed length. Each palette accessor builds its colour once, in a function-local
 * static, and hands out a reference to it.
 */
#include "QuarnUI/Sources/Theme/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace QuarnUI
{

namespace
{

double unit(double value)
{
    // NaN fails every comparison, so clamp alone would pass it through; it is mapped to 0 first.
    // 1.4 gives 1, and -0.2 gives 0.
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

bool isLetterOrDigit(juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit(c);
}

// Reads hexadecimal digits from the start (after an optional 0x or 0X) up to
// the first character that is not one; 0 when there is none.
std::uint64_t scanHex(const juce::String& text)
{
    // The prefix is skipped only when a hex digit follows it, so "0x" alone reads as a single 0
    // and stops at the x.
    auto p = text.getCharPointer();
    if (*p == '0' && (p[1] == 'x' || p[1] == 'X') && juce::CharacterFunctions::getHexDigitValue(p[2]) >= 0)
        p += 2;

    std::uint64_t number = 0;
    for (;; ++p)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue(*p);
        if (digit < 0)
            break;
        // Saturates, as the platform's scanner does on overflow.
        if (number > (UINT64_MAX >> 4))
            return UINT64_MAX;
        // Each digit shifts in four bits: "1F" gives 1, then 0x1F, which is 31.
        number = (number << 4) | static_cast<std::uint64_t>(digit);
    }
    return number;
}

long roundedByte(double component)
{
    // The product is rounded half away from zero: 0.5 gives 127.5, which becomes 128.
    return std::lround(static_cast<float>(component) * 255.0f);
}

} // namespace

Color::Color(double red, double green, double blue, double opacity)
    : r(unit(red)), g(unit(green)), b(unit(blue)), a(unit(opacity))
{
}

Color::Color(juce::Colour colour)
    : Color(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha())
{
}

Color Color::grayscale(double white, double opacity)
{
    Color c(white, white, white, opacity);
    // The constructor set all three channels to the level, so red(), green() and blue() still
    // return it; only components() and toHex() see the grey space.
    c.colorSpace = Space::gray;
    return c;
}

Color Color::fromHex(juce::StringRef text)
{
    juce::String trimmed(text);
    auto start = trimmed.getCharPointer();
    // Leading non-alphanumerics such as '#' go first, then trailing ones, so "#FF8800;" becomes
    // "FF8800".
    while (!start.isEmpty() && !isLetterOrDigit(*start))
        ++start;
    trimmed = juce::String(start);
    while (trimmed.isNotEmpty() && !isLetterOrDigit(trimmed.getLastCharacter()))
        trimmed = trimmed.dropLastCharacters(1);

    const auto number = scanHex(trimmed);
    // These defaults matter only in the default branch: red and green 1/255, blue 0 and opacity
    // 1/255, the near-black described in the header.
    std::uint64_t alpha = 255, red = 1, green = 1, blue = 0;
    // The length counts every trimmed character, including any 0x prefix, even though scanHex
    // skips the prefix.
    switch (trimmed.length())
    {
    case 3:
        // With three digits, each nibble times 17 widens to a byte: "F80" gives 255, 136 and 0.
        red = (number >> 8) * 17;
        green = ((number >> 4) & 0xF) * 17;
        blue = (number & 0xF) * 17;
        break;
    case 6:
        red = number >> 16;
        green = (number >> 8) & 0xFF;
        blue = number & 0xFF;
        break;
    case 8:
        // Eight digits put the opacity in the top byte: "80FF0000" is red at 128/255 opacity.
        alpha = number >> 24;
        red = (number >> 16) & 0xFF;
        green = (number >> 8) & 0xFF;
        blue = number & 0xFF;
        break;
    default:
        alpha = 1;
        break;
    }
    return Color(static_cast<double>(red) / 255.0, static_cast<double>(green) / 255.0,
                 static_cast<double>(blue) / 255.0, static_cast<double>(alpha) / 255.0);
}

std::vector<double> Color::components() const
{
    // A grey level keeps its level in r, so only r and the opacity are listed.
    if (colorSpace == Space::gray)
        return {r, a};
    return {r, g, b, a};
}

std::optional<juce::String> Color::toHex() const
{
    const auto c = components();
    // A grey colour has two components and so gets no hex text.
    if (c.size() < 3)
        return std::nullopt;

    auto hex = [](long value)
    { return juce::String::toHexString(static_cast<juce::int64>(value)).toUpperCase(); };
    // Each component becomes two upper-case digits, zero-padded on the left: 0.04 gives 10, which
    // is "0A".
    auto byte = [&](double component) { return hex(roundedByte(component)).paddedLeft('0', 2); };

    auto text = byte(c[0]) + byte(c[1]) + byte(c[2]);
    // The opacity is appended last (RRGGBBAA), an order different from fromHex's eight-digit
    // AARRGGBB, and only when it is not exactly 1.
    if (c.size() >= 4 && c[3] != 1.0)
        text += byte(c[3]);
    return text;
}

Color Color::opacityMultiplied(double factor) const
{
    auto c = *this;
    // The product is clamped, so a factor above 1 raises the opacity at most to 1: 0.7 times 2
    // gives 1.
    c.a = unit(a * factor);
    return c;
}

juce::Colour Color::toColour() const
{
    return juce::Colour::fromFloatRGBA(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                                       static_cast<float>(a));
}

// Each constant is made once, on first use (function-local statics are safe
// from any thread); colours need no destruction, so the order at exit is moot.
const Color& Color::background()
{
    static const Color c = fromHex("2A292F");
    return c;
}
const Color& Color::backgroundLight()
{
    static const Color c = fromHex("F2F2F6");
    return c;
}
const Color& Color::panelBackground()
{
    static const Color c = fromHex("2A282E");
    return c;
}
const Color& Color::lightGray()
{
    static const Color c = fromHex("CCCCCC");
    return c;
}
const Color& Color::darkGray()
{
    static const Color c = fromHex("444444");
    return c;
}
const Color& Color::glowColor()
{
    static const Color c = fromHex("4EAAFF");
    return c;
}
const Color& Color::backdrop()
{
    static const Color c = fromHex("36343B").opacityMultiplied(0.7);
    return c;
}
const Color& Color::quarnPrimaryDark()
{
    static const Color c = fromHex("A05FFF");
    return c;
}
const Color& Color::quarnPrimaryLight()
{
    static const Color c = fromHex("70FFDD");
    return c;
}
const Color& Color::quarnOrangeDark()
{
    static const Color c = fromHex("DB5C5C");
    return c;
}
const Color& Color::quarnOrangeLight()
{
    static const Color c = fromHex("FFB341");
    return c;
}
const Color& Color::quarnYellow()
{
    static const Color c = fromHex("FFF625");
    return c;
}
const Color& Color::quarnCyan()
{
    static const Color c = fromHex("3CCDD3");
    return c;
}
const Color& Color::white()
{
    static const Color c(1.0, 1.0, 1.0);
    return c;
}
const Color& Color::black()
{
    static const Color c(0.0, 0.0, 0.0);
    return c;
}
const Color& Color::clear()
{
    static const Color c(0.0, 0.0, 0.0, 0.0);
    return c;
}
const Color& Color::gray()
{
    static const Color c = fromHex("8E8E93");
    return c;
}

} // namespace QuarnUI
