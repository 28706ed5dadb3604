#pragma once

#include "QuarnUI/Sources/Shapes/Shape.h"

namespace QuarnUI
{

// A downward-pointing triangle with rounded corners (the triangle slider's
// pointer). Its top edge lies a little below the top of the rectangle, its
// rounded apex dips a little below the bottom.
class ReversedTriangle : public Shape
{
public:
    juce::Path path(juce::Rectangle<float> rect) const override;
};

} // namespace QuarnUI
