#pragma once

#include <juce_graphics/juce_graphics.h>

namespace QuarnUI
{

// A figure that only produces its outline for a rectangle; whoever shows it
// fills or strokes it.
class Shape
{
public:
    virtual ~Shape() = default;

    // The outline for the rectangle's width and height, placed at the shape's
    // own top-left corner (the rectangle's origin is not added).
    virtual juce::Path path(juce::Rectangle<float> rect) const = 0;
};

} // namespace QuarnUI
