/*
 * Builds the pointer's outline as one closed contour in unit coordinates scaled to the rectangle's
 * size: three straight sides whose corners are rounded by short cubic curves.
 */
#include "QuarnUI/Sources/Shapes/ReversedTriangle.h"

namespace QuarnUI
{

juce::Path ReversedTriangle::path(juce::Rectangle<float> rect) const
{
    const auto w = rect.getWidth(), h = rect.getHeight();
    auto p = [w, h](float x, float y) { return juce::Point<float>(x * w, y * h); };

    juce::Path path;
    // Starts just right of the apex at the bottom centre. The top edge lies at 0.08668 of the
    // height, about 1.7 points down in a 20-point-high rectangle.
    path.startNewSubPath(p(0.53608f, 0.97305f));
    path.cubicTo(p(0.52005f, 1.00335f), p(0.47995f, 1.00335f), p(0.46392f, 0.97305f));
    path.lineTo(p(0.0309f, 0.15486f));
    path.cubicTo(p(0.01487f, 0.12456f), p(0.03491f, 0.08668f), p(0.06699f, 0.08668f));
    path.lineTo(p(0.93302f, 0.08668f));
    path.cubicTo(p(0.96509f, 0.08668f), p(0.98513f, 0.12456f), p(0.9691f, 0.15486f));
    path.lineTo(p(0.53608f, 0.97305f));
    path.closeSubPath();
    return path;
}

} // namespace QuarnUI
