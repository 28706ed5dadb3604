/*
 * Builds symbol pictures as filled paths fitted into a given area. A chevron is a three-point
 * polyline stroked into an outline. The ellipsis ring is a stroked circle plus three filled dots.
 * The size functions return boxes proportional to a font size.
 */
#include "QuarnUI/Sources/Icons/SymbolIcons.h"

#include <algorithm>

namespace QuarnUI
{

namespace
{
juce::Path chevron(juce::Rectangle<float> area, bool pointingDown)
{
    // Stroke width grows with the picture, as a symbol drawn in a larger font does.
    const float stroke = std::max(1.0f, area.getHeight() * 0.22f);
    // Insetting by half the stroke keeps the stroked outline, with its rounded ends, inside the
    // area.
    const auto inner = area.reduced(stroke * 0.5f);
    const float tipY = pointingDown ? inner.getBottom() : inner.getY();
    const float endsY = pointingDown ? inner.getY() : inner.getBottom();

    juce::Path line;
    line.startNewSubPath(inner.getX(), endsY);
    line.lineTo(inner.getCentreX(), tipY);
    line.lineTo(inner.getRight(), endsY);

    juce::Path outline;
    juce::PathStrokeType(stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath(outline, line);
    return outline;
}
} // namespace

juce::Path SymbolIcons::chevronDown(juce::Rectangle<float> area)
{
    return chevron(area, true);
}

juce::Path SymbolIcons::chevronUp(juce::Rectangle<float> area)
{
    return chevron(area, false);
}

juce::Path SymbolIcons::ellipsisCircle(juce::Rectangle<float> area)
{
    // The largest centred square is used, so a wide or tall area still gets a round ring rather
    // than an ellipse.
    const float side = std::min(area.getWidth(), area.getHeight());
    const auto square = juce::Rectangle<float>(side, side).withCentre(area.getCentre());
    const float ring = std::max(1.0f, side * 0.075f);

    juce::Path path;
    juce::Path circle;
    circle.addEllipse(square.reduced(ring * 0.5f));
    juce::PathStrokeType(ring).createStrokedPath(path, circle);

    const float dot = side * 0.13f;
    const float gap = side * 0.25f;
    // The dots sit at the centre and one gap to either side: for a side of 40, the dots are 5.2
    // wide and centred 10 apart.
    for (int i = -1; i <= 1; ++i)
        path.addEllipse(
            juce::Rectangle<float>(dot, dot).withCentre(square.getCentre().translated(gap * (float)i, 0.0f)));
    path.setUsingNonZeroWinding(true);
    return path;
}

juce::Rectangle<float> SymbolIcons::chevronSize(float fontSize)
{
    return {0.0f, 0.0f, fontSize * 0.92f, fontSize * 0.54f};
}

juce::Rectangle<float> SymbolIcons::ellipsisCircleSize(float fontSize)
{
    return {0.0f, 0.0f, fontSize * 1.08f, fontSize * 1.08f};
}

} // namespace QuarnUI
