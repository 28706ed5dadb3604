#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

namespace QuarnUI
{

// A colour as the interface thinks of it: components in double precision, in
// the sRGB space or as a grey level. The palette's colours live here.
class Color
{
public:
    enum class Space
    {
        sRGB,
        gray
    };

    // Opaque black.
    Color() = default;
    // sRGB components, each limited to 0 ... 1.
    Color(double red, double green, double blue, double opacity = 1.0);
    // A colour of the framework, taken over as an sRGB colour.
    Color(juce::Colour colour);

    // A grey level with one component and an opacity.
    static Color grayscale(double white, double opacity = 1.0);

    // Hexadecimal text: 3 digits (RGB, each digit times 17), 6 (RRGGBB) or 8
    // (AARRGGBB), after trimming anything that is not a letter or a digit from
    // both ends. Never fails: an unreadable number counts as 0, any other
    // length gives an almost invisible near-black.
    static Color fromHex(juce::StringRef text);

    // Upper-case RRGGBB, or RRGGBBAA when the opacity is not 1; no text for a
    // colour with fewer than three components.
    std::optional<juce::String> toHex() const;

    // The colour's component list: red, green, blue, opacity for sRGB; white,
    // opacity for a grey level.
    std::vector<double> components() const;

    Space space() const noexcept { return colorSpace; }
    double red() const noexcept { return r; }
    double green() const noexcept { return g; }
    double blue() const noexcept { return b; }
    double opacity() const noexcept { return a; }

    // The same colour with its opacity multiplied by the given factor.
    Color opacityMultiplied(double factor) const;

    juce::Colour toColour() const;
    operator juce::Colour() const { return toColour(); }

    bool operator==(const Color&) const = default;

    // The palette.
    static const Color& background();
    static const Color& backgroundLight();
    static const Color& panelBackground();
    static const Color& lightGray();
    static const Color& darkGray();
    static const Color& glowColor();
    static const Color& backdrop();
    static const Color& quarnPrimaryDark();
    static const Color& quarnPrimaryLight();
    static const Color& quarnOrangeDark();
    static const Color& quarnOrangeLight();
    static const Color& quarnYellow();
    static const Color& quarnCyan();

    // Plain colours of the view layer.
    static const Color& white();
    static const Color& black();
    static const Color& clear();
    // The platform's standard grey (disabled text).
    static const Color& gray();

private:
    Space colorSpace = Space::sRGB;
    double r = 0.0, g = 0.0, b = 0.0, a = 1.0;
};

} // namespace QuarnUI
