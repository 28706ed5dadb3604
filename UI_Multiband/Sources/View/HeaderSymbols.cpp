/*
 * Draws the two Multiband-only header icons as stroked outlines scaled to a square of side size,
 * and hands every other name to the shared symbol set.
 */
#include "UI_Multiband/Sources/View/HeaderSymbols.h"

#include "UI_Shared/Sources/View/SystemSymbols.h"

namespace UI_Multiband
{
namespace
{

// The same stroke weight as the shared icons.
juce::Path stroked(const juce::Path& centreLine, float size)
{
    return UI_Shared::strokedSymbolLine(centreLine, size);
}

juce::Path sliders(float size)
{
    // Three tracks, each with a knob at another place.
    juce::Path symbol;
    // Rows are fractions of size, so with size 20 the tracks run at y 5, 10 and 15.
    const float rows[] = {0.25f, 0.5f, 0.75f};
    const float knobs[] = {0.66f, 0.34f, 0.58f};
    for (int i = 0; i < 3; ++i)
    {
        const auto y = size * rows[i];
        const auto x = size * knobs[i];
        // Each half-track stops 1.8 knob radii from the knob's centre, which leaves a gap of 0.8
        // radius outside the ring. With size 20 the radius is 1.8.
        const auto knob = size * 0.09f;
        juce::Path left, right;
        left.startNewSubPath(size * 0.08f, y);
        left.lineTo(x - knob * 1.8f, y);
        right.startNewSubPath(x + knob * 1.8f, y);
        right.lineTo(size * 0.92f, y);
        symbol.addPath(stroked(left, size));
        symbol.addPath(stroked(right, size));
        juce::Path ring;
        ring.addEllipse(x - knob, y - knob, 2 * knob, 2 * knob);
        symbol.addPath(stroked(ring, size));
    }
    return symbol;
}

juce::Path uturnBackward(float size)
{
    // A line going right, turning down and back left, ending in an arrow head.
    juce::Path line;
    line.startNewSubPath(size * 0.2f, size * 0.3f);
    line.lineTo(size * 0.62f, size * 0.3f);
    // Both control points sit at x 0.92, so the turn bulges to the right before coming back to x
    // 0.62 on the lower line.
    line.cubicTo(size * 0.92f, size * 0.3f, size * 0.92f, size * 0.74f, size * 0.62f, size * 0.74f);
    line.lineTo(size * 0.4f, size * 0.74f);
    juce::Path head;
    // The head's tip at (0.18, 0.3) sits just left of the upper line's start, so the arrow points
    // left from that end.
    head.startNewSubPath(size * 0.34f, size * 0.14f);
    head.lineTo(size * 0.18f, size * 0.3f);
    head.lineTo(size * 0.34f, size * 0.46f);
    auto symbol = stroked(line, size);
    symbol.addPath(stroked(head, size));
    return symbol;
}

} // namespace

juce::Path headerSymbol(const juce::String& name, float size)
{
    if (name == "slider.horizontal.3")
        return sliders(size);
    if (name == "arrow.uturn.backward")
        return uturnBackward(size);
    return UI_Shared::systemSymbol(name, size);
}

} // namespace UI_Multiband
