/*
 * Turns base64 text into images and serves the two built-in backgrounds. base64ToImage checks the
 * text strictly, decodes it to bytes and hands them to an image loader. On Linux builds that have
 * libpng headers, PNG bytes go to a local libpng reader and everything else goes to the
 * framework's loaders. quarnImage decodes each built-in picture through the same path the first
 * time it is asked for and keeps it in a function-local static. naturalSize converts such a
 * picture's pixels to points.
 */
#include "QuarnUI/Sources/Theme/QuarnImage.h"

#include "Platform/Precondition.h"
#include "QuarnUI/Sources/Theme/QuarnImageData.h"

#if JUCE_LINUX && __has_include(<png.h>)
#include <png.h>
#define KELVANE_OWN_PNG_DECODER 1
#endif

#include <cstring>
#include <vector>

namespace QuarnUI
{

namespace
{

bool isBase64Letter(juce::juce_wchar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool isStrictBase64(juce::StringRef text)
{
    // The length is counted in characters, the same unit as index below. Empty text passes this
    // check.
    const auto length = text.length();
    if (length % 4 != 0)
        return false;
    int index = 0, fill = 0;
    for (auto p = text.text; !p.isEmpty(); ++index)
    {
        const auto c = p.getAndAdvance();
        if (c == '=')
        {
            // Fill only in the last two places, and nothing but fill after it.
            if (index < length - 2)
                return false;
            ++fill;
        }
        else if (!isBase64Letter(c) || fill > 0)
            return false;
    }
    return true;
}

juce::Image decodeBuiltIn(const char* base64, const char* name)
{
    auto result = base64ToImage(base64);
    if (auto* image = std::get_if<juce::Image>(&result))
        return *image;
    // A built-in picture that fails to decode breaks a precondition. If execution continues past
    // it, callers get an invalid image.
    KELVANE_PRECONDITION(false,
                         (juce::String("the built-in picture ") + name + " does not decode").toRawUTF8());
    return {};
}

#if KELVANE_OWN_PNG_DECODER
// The framework's loader over the system's libpng crashes on a damaged file
// (its error handler returns instead of jumping out), so PNGs are read here
// with libpng's simplified interface, which reports errors as a result.
juce::Image decodePng(const void* data, size_t size)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data, size) == 0)
        return {};
    // The format must be set before PNG_IMAGE_SIZE, because the buffer size depends on it: four
    // bytes per pixel, in rows with no padding.
    png.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(png));
    // A row stride of 0 asks for tightly packed rows, which the pointer walk below relies on.
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0)
    {
        png_image_free(&png);
        return {};
    }

    const auto width = static_cast<int>(png.width), height = static_cast<int>(png.height);
    juce::Image image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
    const png_byte* source = pixels.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, source += 4)
            bitmap.setPixelColour(x, y, juce::Colour(source[0], source[1], source[2], source[3]));
    return image;
}

bool isPng(const void* data, size_t size)
{
    // The standard eight-byte PNG file signature; shorter data can never match it.
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return size >= sizeof(signature) && std::memcmp(data, signature, sizeof(signature)) == 0;
}
#endif

} // namespace

ImageConversionResult base64ToImage(juce::StringRef text)
{
    // Text the strict check rejects never reaches the decoder. A decoder failure is also reported
    // as invalidBase64.
    if (!isStrictBase64(text))
        return ImageConversionError::invalidBase64;
    juce::MemoryOutputStream bytes;
    if (!juce::Base64::convertFromBase64(bytes, text))
        return ImageConversionError::invalidBase64;
#if KELVANE_OWN_PNG_DECODER
    auto image = isPng(bytes.getData(), bytes.getDataSize())
                     ? decodePng(bytes.getData(), bytes.getDataSize())
                     : juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getDataSize());
#else
    auto image = juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getDataSize());
#endif
    // Bytes that no loader recognises give an invalid image, which is reported as invalidImage.
    if (!image.isValid())
        return ImageConversionError::invalidImage;
    return image;
}

juce::Image quarnImage(juce::StringRef name)
{
    // The pictures are large: decode each once, on first use, from any thread.
    if (name == juce::StringRef("bg"))
    {
        // C++ initialises a function-local static once, even when several threads call at the same
        // time. Each later call returns a juce::Image that shares these pixels.
        static const juce::Image light = decodeBuiltIn(QuarnImageData::bg, "bg");
        return light;
    }
    if (name == juce::StringRef("bgDarkMode"))
    {
        static const juce::Image dark = decodeBuiltIn(QuarnImageData::bgDarkMode, "bgDarkMode");
        return dark;
    }
    KELVANE_PRECONDITION(false, ("Image " + juce::String(name) + " is not found.").toRawUTF8());
    return {};
}

juce::Rectangle<int> naturalSize(const juce::Image& picture)
{
    // An 800 × 600 picture gives a 200 × 150-point rectangle at the origin; integer division drops
    // any remainder.
    return {picture.getWidth() / 4, picture.getHeight() / 4};
}

} // namespace QuarnUI
