#pragma once

#include <juce_graphics/juce_graphics.h>

namespace QuarnUI::test
{

// A pixel's bytes as stored, whatever the image's premultiplication.
inline juce::PixelARGB rawPixel(const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    return *reinterpret_cast<const juce::PixelARGB*>(data.getPixelPointer(x, y));
}

// The screen blend of one 8-bit channel: behind + drawn - behind x drawn / 255.
inline int screen(int behind, int drawn)
{
    return behind + drawn - (behind * drawn + 127) / 255;
}

} // namespace QuarnUI::test
