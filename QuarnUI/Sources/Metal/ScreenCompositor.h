#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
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
    // Screens the frame into the image inside the area (pixels of the image);
    // the frame's pixel (0, 0) lies at offset in the image. Images in the
    // framework's ARGB and RGB formats; false, with nothing written, for others.
    bool composite(const juce::Image& frame, juce::Image& image, const juce::RectangleList<int>& area,
                   juce::Point<int> offset = {});

private:
    std::vector<std::uint32_t> row;
};

} // namespace QuarnUI
