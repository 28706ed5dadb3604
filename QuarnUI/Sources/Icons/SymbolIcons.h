#pragma once

#include <juce_graphics/juce_graphics.h>

namespace QuarnUI
{

// The small symbol pictures the toolkit draws, as filled outlines of our own,
// fitted into the rectangle they are given.
struct SymbolIcons
{
    // A downward (or upward) pointing chevron: two strokes with rounded ends.
    static juce::Path chevronDown(juce::Rectangle<float> area);
    static juce::Path chevronUp(juce::Rectangle<float> area);

    // A ring with three dots across its middle.
    static juce::Path ellipsisCircle(juce::Rectangle<float> area);

    // The natural size of a chevron drawn with text of the given point size.
    static juce::Rectangle<float> chevronSize(float fontSize);
    // The natural size of the ellipsis ring drawn with text of the given point size.
    static juce::Rectangle<float> ellipsisCircleSize(float fontSize);
};

} // namespace QuarnUI
