#pragma once

#include "QuarnUI/Sources/Shapes/Shape.h"

namespace QuarnUI
{

// A chain-link symbol: two rounded links side by side, interlocked.
class LinkIcon : public Shape
{
public:
    juce::Path path(juce::Rectangle<float> rect) const override;
};

} // namespace QuarnUI
