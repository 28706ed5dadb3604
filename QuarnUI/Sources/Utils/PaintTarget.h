#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace QuarnUI
{

// The pixels a paint goes into, when they can be written directly: the
// framework's software renderer painting straight into an image through a
// whole-pixel offset and a clip of rectangles. What the image holds there is
// what lies behind the component being painted, as painted so far.
struct PaintTarget
{
    juce::Image image;
    // Where the component's (0, 0) lies in the image.
    juce::Point<int> origin;
    // Where the paint may write, in the image's pixels.
    juce::RectangleList<int> clip;

    // None for any other renderer, a scaled or turned paint, or a clip with
    // soft edges.
    static std::optional<PaintTarget> of(juce::Graphics& g);
};

} // namespace QuarnUI
