#pragma once

#include <juce_graphics/juce_graphics.h>

#include <variant>

namespace QuarnUI
{

enum class ImageConversionError
{
    invalidBase64,
    invalidImage
};

using ImageConversionResult = std::variant<juce::Image, ImageConversionError>;

// Base64 text (standard alphabet, "=" only as the closing fill) to an image.
// Any other character, a length that is not a multiple of four or misplaced
// fill gives invalidBase64; bytes that are no image give invalidImage.
ImageConversionResult base64ToImage(juce::StringRef text);

// The built-in picture "bg" or "bgDarkMode" (exact names). Decoded once and
// shared: callers draw it and never draw into it. Any other name is a
// programming error.
juce::Image quarnImage(juce::StringRef name);

// The size of a built-in picture in points: its pixels at four per point
// (288 pixels per inch).
juce::Rectangle<int> naturalSize(const juce::Image& picture);

} // namespace QuarnUI
