#pragma once

#include <juce_graphics/juce_graphics.h>

namespace UI_Shared
{

// The product name's lettering as one outline (fill with the non-zero rule).
// Every point is a fixed fraction of the rectangle's width and height from its
// top-left corner; the rectangle's position is not added, only its size counts.
class ProductNameShape
{
public:
    // Width over height of the lettering's natural proportions.
    static constexpr double aspectRatio = 17.21510673234811;

    juce::Path path(juce::Rectangle<float> rect) const;
};

} // namespace UI_Shared
