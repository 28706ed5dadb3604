#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace QuarnUI
{

// Lays a drawing view's frame over pixels with the screen blend: black leaves
// them unchanged, and what the frame drew only brightens them. The frame's own
// alpha is not shown: its brightest channel stands in for it, so a drawn pixel
// over a transparent one stays a valid premultiplied pixel.
class ScreenCompositor
{
public:
    // The pixels a paint goes into, when they can be written directly: the
    // framework's software renderer painting straight into an image through a
    // whole-pixel offset and a clip of rectangles. What the image holds there
    // is what lies behind the component being painted, as painted so far.
    struct Target
    {
        juce::Image image;
        // Where the component's (0, 0) lies in the image.
        juce::Point<int> origin;
        // Where the paint may write, in the image's pixels.
        juce::RectangleList<int> clip;
    };
    static std::optional<Target> targetOf(juce::Graphics& g);

    // Screens the frame into the image inside the area (pixels of the image);
    // the frame's pixel (0, 0) lies at offset in the image. Images in the
    // framework's ARGB and RGB formats; false, with nothing written, for others.
    bool composite(const juce::Image& frame, juce::Image& image, const juce::RectangleList<int>& area,
                   juce::Point<int> offset = {});

private:
    std::vector<std::uint32_t> row;
};

} // namespace QuarnUI
