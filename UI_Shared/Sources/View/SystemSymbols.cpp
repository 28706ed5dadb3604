/*
 * Builds three line-art icons as outlines to fill, with every coordinate a fraction of `size` so
 * each icon scales with its square. Circles, a stem, a cubic hook and a toothed polygon are drawn
 * as centre lines and outlined through strokedSymbolLine, so they share one weight; dots are added
 * as solid ellipses.
 */
#include "UI_Shared/Sources/View/SystemSymbols.h"

#include <cmath>

namespace UI_Shared
{
// Strokes are 1/12 of the symbol, like a regular-weight symbol at 20 points.
juce::Path strokedSymbolLine(const juce::Path& centreLine, float size)
{
    juce::Path outline;
    // For example, size 24 gives a stroke 2 wide; the result is the area around the centre line.
    juce::PathStrokeType(size / 12.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath(outline, centreLine);
    return outline;
}

namespace
{

juce::Path stroked(const juce::Path& centreLine, float size)
{
    return strokedSymbolLine(centreLine, size);
}

juce::Path ring(float size)
{
    juce::Path circle;
    // Half the stroke (size/24) plus a 2% margin keeps the ring's outer edge inside the square: at
    // size 24 the inset is 1.48, the circle 21.04 across, and the outer edge 0.48 from each side.
    const auto inset = size / 24.0f + size * 0.02f;
    circle.addEllipse(inset, inset, size - 2 * inset, size - 2 * inset);
    return stroked(circle, size);
}

juce::Path info(float size)
{
    auto symbol = ring(size);
    const auto c = size / 2;
    const auto dot = size * 0.075f;
    symbol.addEllipse(c - dot, size * 0.27f - dot, 2 * dot, 2 * dot);
    juce::Path stem;
    stem.startNewSubPath(c, size * 0.43f);
    stem.lineTo(c, size * 0.72f);
    symbol.addPath(stroked(stem, size));
    return symbol;
}

juce::Path questionMark(float size)
{
    auto symbol = ring(size);
    const auto c = size / 2;
    juce::Path hook;
    hook.startNewSubPath(c - size * 0.13f, size * 0.38f);
    hook.cubicTo(c - size * 0.13f, size * 0.24f, c + size * 0.14f, size * 0.22f, c + size * 0.14f,
                 size * 0.37f);
    hook.cubicTo(c + size * 0.14f, size * 0.47f, c, size * 0.48f, c, size * 0.6f);
    symbol.addPath(stroked(hook, size));
    const auto dot = size * 0.065f;
    symbol.addEllipse(c - dot, size * 0.73f - dot, 2 * dot, 2 * dot);
    return symbol;
}

juce::Path gear(float size)
{
    const auto c = size / 2;
    const int teeth = 8;
    const auto outer = size * 0.45f, inner = size * 0.35f;
    juce::Path body;
    for (int i = 0; i < teeth; ++i)
    {
        const auto base = juce::MathConstants<float>::twoPi * static_cast<float>(i) / teeth;
        const auto step = juce::MathConstants<float>::twoPi / teeth;
        // A tooth's four corners rise from the inner radius at -0.32 of the pitch, cross the outer
        // radius from -0.17 to +0.17, and fall at +0.32; with a 45-degree pitch a tip spans about
        // 15.3 degrees.
        const float angles[] = {base - step * 0.32f, base - step * 0.17f, base + step * 0.17f,
                                base + step * 0.32f};
        const float radii[] = {inner, outer, outer, inner};
        for (int k = 0; k < 4; ++k)
        {
            const juce::Point<float> p(c + radii[k] * std::cos(angles[k]),
                                       c + radii[k] * std::sin(angles[k]));
            // Only the first of the 32 corners starts the sub-path; closeSubPath joins the last
            // back to it.
            if (i == 0 && k == 0)
                body.startNewSubPath(p);
            else
                body.lineTo(p);
        }
    }
    body.closeSubPath();
    auto symbol = stroked(body, size);
    juce::Path hub;
    const auto hubRadius = size * 0.13f;
    hub.addEllipse(c - hubRadius, c - hubRadius, 2 * hubRadius, 2 * hubRadius);
    symbol.addPath(stroked(hub, size));
    return symbol;
}

} // namespace

juce::Path systemSymbol(const juce::String& name, float size)
{
    // Names are compared exactly; any other name gives an empty path.
    if (name == "info.circle")
        return info(size);
    if (name == "questionmark.circle")
        return questionMark(size);
    if (name == "gear")
        return gear(size);
    return {};
}

} // namespace UI_Shared
