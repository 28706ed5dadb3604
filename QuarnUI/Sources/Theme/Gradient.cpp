/*
 * Turns colour-stop lists into the framework's linear gradients and holds the named gradients.
 * evenlySpaced places n colours at i/(n-1). along copies the stops onto a line and pads it so
 * there is always a stop at 0 and at 1. Each named gradient is built once, in a function-local
 * static.
 */
#include "QuarnUI/Sources/Theme/Gradient.h"

namespace QuarnUI
{

Gradient Gradient::evenlySpaced(const std::vector<Color>& colors)
{
    Gradient g;
    const auto n = colors.size();
    for (std::size_t i = 0; i < n; ++i)
        g.stops.push_back({colors[i], n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0});
    return g;
}

juce::ColourGradient Gradient::along(juce::Point<float> start, juce::Point<float> end) const
{
    juce::ColourGradient result;
    result.point1 = start;
    result.point2 = end;
    result.isRadial = false;
    for (const auto& stop : stops)
        result.addColour(stop.location, stop.color.toColour());
    // The framework needs a colour at each end: a single or inner stop extends flat.
    if (stops.empty())
        result.addColour(0.0, juce::Colours::transparentBlack);
    // A lone stop at 0.4 gets copies at 0 and at 1, so the whole line shows that colour.
    if (result.getColourPosition(0) > 0.0)
        result.addColour(0.0, result.getColour(0));
    if (result.getColourPosition(result.getNumColours() - 1) < 1.0)
        result.addColour(1.0, result.getColour(result.getNumColours() - 1));
    return result;
}

const Gradient& Gradient::primaryGradient()
{
    static const Gradient g = evenlySpaced({Color::quarnPrimaryDark(), Color::quarnPrimaryLight()});
    return g;
}

const Gradient& Gradient::grayGradient()
{
    static const Gradient g = evenlySpaced({Color::fromHex("A5A5A5"), Color::fromHex("FFFFFF")});
    return g;
}

const Gradient& Gradient::orangeGradient()
{
    static const Gradient g = evenlySpaced({Color::quarnOrangeDark(), Color::quarnOrangeLight()});
    return g;
}

const Gradient& Gradient::light()
{
    // The stops are given at explicit, uneven positions, and each opaque hex colour is reduced to
    // 0.3, 0.1 or 0.05 opacity.
    static const Gradient g{{
        {Color::fromHex("000000").opacityMultiplied(0.3), 0.0},
        {Color::fromHex("1D192B").opacityMultiplied(0.1), 0.55},
        {Color::fromHex("676379").opacityMultiplied(0.05), 0.65},
        {Color::fromHex("ffffff").opacityMultiplied(0.05), 1.0},
    }};
    return g;
}

} // namespace QuarnUI
