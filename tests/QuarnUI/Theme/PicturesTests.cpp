/*
 * Checks the embedded background pictures and the code that shows them. quarnImage decodes a named
 * base64 PNG from QuarnImageData once and hands out the same shared image. The tests check each
 * picture's pixel size, its PNG header chunks, read from the decoded bytes by pngChunks, and its
 * alpha edges. base64ToImage is checked for its two error kinds and for one good round trip.
 * BackgroundView is checked for picking the light or dark picture from the look-and-feel's colour
 * scheme and for drawing it at natural size or stretched.
 */
#include "QuarnUI/Sources/Theme/BackgroundView.h"
#include "QuarnUI/Sources/Theme/QuarnImage.h"
#include "QuarnUI/Sources/Theme/QuarnImageData.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

#include "support/UITest.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

using namespace QuarnUI;
using kelvane::test::paintToImage;
using kelvane::test::pixelAt;

// The chunks of a PNG file, by type (the first of each).
std::map<std::string, juce::MemoryBlock> pngChunks(const juce::MemoryBlock& file)
{
    std::map<std::string, juce::MemoryBlock> chunks;
    const auto* bytes = static_cast<const juce::uint8*>(file.getData());
    // Skips the 8-byte PNG signature. Each chunk is a 4-byte big-endian length, a 4-byte type, the
    // data and a 4-byte CRC, hence the 12 + length step; the loop stops once fewer than 12 bytes
    // remain.
    size_t offset = 8;
    while (offset + 12 <= file.getSize())
    {
        const auto length = juce::ByteOrder::bigEndianInt(bytes + offset);
        const std::string type(reinterpret_cast<const char*>(bytes + offset + 4), 4);
        if (chunks.count(type) == 0)
            chunks[type] = juce::MemoryBlock(bytes + offset + 8, length);
        offset += 12 + length;
    }
    return chunks;
}

juce::MemoryBlock decoded(const char* base64)
{
    juce::MemoryOutputStream out;
    // A text that does not decode fails the calling test without stopping it.
    EXPECT_TRUE(juce::Base64::convertFromBase64(out, base64));
    return out.getMemoryBlock();
}

struct PictureCase
{
    const char* name;
    const char* base64;
    int width, height;
};

TEST(Pictures, DecodeAtTheirSizesAndResolution)
{
    for (const auto& c : {PictureCase{"bg", QuarnImageData::bg, 2948, 1972},
                          PictureCase{"bgDarkMode", QuarnImageData::bgDarkMode, 2948, 1964}})
    {
        SCOPED_TRACE(c.name);
        const auto image = quarnImage(c.name);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), c.width);
        EXPECT_EQ(image.getHeight(), c.height);
        // The natural size is a quarter of the pixel size, so 2948 by 1972 shows as 737 by 493.
        EXPECT_EQ(naturalSize(image), juce::Rectangle<int>(c.width / 4, c.height / 4));

        const auto chunks = pngChunks(decoded(c.base64));
        const auto* header = static_cast<const juce::uint8*>(chunks.at("IHDR").getData());
        // IHDR holds width and height in its first 8 bytes. Then byte 8 is the bit depth, byte 9
        // the colour type (6 is RGBA) and byte 12 the interlace method.
        EXPECT_EQ(header[8], 8) << "bit depth";
        EXPECT_EQ(header[9], 6) << "RGBA";
        EXPECT_EQ(header[12], 0) << "not interlaced";
        const auto* phys = static_cast<const juce::uint8*>(chunks.at("pHYs").getData());
        // pHYs stores pixels per unit for x and then y, with unit byte 1 meaning metres; 11339 per
        // metre is about 288 per inch.
        EXPECT_EQ(juce::ByteOrder::bigEndianInt(phys), 11339u);
        EXPECT_EQ(juce::ByteOrder::bigEndianInt(phys + 4), 11339u);
        EXPECT_EQ(phys[8], 1) << "per metre";
        // gAMA stores gamma times 100000, so 45455 is a gamma of 0.45455.
        EXPECT_EQ(juce::ByteOrder::bigEndianInt(chunks.at("gAMA").getData()), 45455u);
        EXPECT_EQ(chunks.count("sRGB"), 1u);
        // The base64 text must be one unbroken run, with no line breaks or spaces.
        EXPECT_EQ(juce::String(c.base64).containsAnyOf("\r\n "), false);
    }
}

TEST(Pictures, DecodeOnceAndShareTheImage)
{
    // Equal pixel data pointers mean both calls return the same decoded image rather than two
    // separate decodes.
    EXPECT_EQ(quarnImage("bg").getPixelData(), quarnImage("bg").getPixelData());
}

TEST(Pictures, TheDarkOneIsOpaqueGrey)
{
    const auto image = quarnImage("bgDarkMode");
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    int translucent = 0;
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            translucent += data.getPixelColour(x, y).getAlpha() != 255 ? 1 : 0;
    EXPECT_EQ(translucent, 0);
    // 1474, 982 is the centre of the 2948 by 1964 dark picture.
    EXPECT_TRUE(kelvane::test::coloursClose(image.getPixelAt(1474, 982), juce::Colour(0x45, 0x45, 0x4A), 8));
}

TEST(Pictures, TheLightOneHasItsTransparentEdges)
{
    const auto image = quarnImage("bg");
    const auto w = image.getWidth(), h = image.getHeight();
    for (int x : {0, 1000, w - 3})
    {
        // At three columns, the bottom 8 rows are transparent and the row above them is opaque.
        EXPECT_EQ(image.getPixelAt(x, h - 8).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(x, h - 1).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(x, h - 9).getAlpha(), 255);
    }
    for (int y : {0, 500, h - 9})
    {
        // The right edge fades over two columns: alpha 0 at the edge, then 191, then 255.
        EXPECT_EQ(image.getPixelAt(w - 1, y).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(w - 2, y).getAlpha(), 191);
        EXPECT_EQ(image.getPixelAt(w - 3, y).getAlpha(), 255);
    }
    const auto middle = image.getPixelAt(w / 2, h / 2);
    EXPECT_GT(middle.getBrightness(), 0.9f) << "near white";
}

TEST(Base64ToImage, ReportsItsTwoFailures)
{
    // Re-encodes only the first 64 bytes of a real PNG, which is valid base64 of a cut-off file.
    const auto png = juce::Base64::toBase64(decoded(QuarnImageData::bgDarkMode).getData(), 64);
    struct Case
    {
        juce::String text;
        ImageConversionError error;
    };
    // Valid base64 that is not a picture gives invalidImage; for example, "AAAA" decodes to three
    // zero bytes. Malformed base64 gives invalidBase64: a length that is not a multiple of 4 as in
    // "AAA", spaces or line breaks, padding before the end, more than two padding characters, or
    // the URL-safe - and _ characters.
    const Case cases[] = {
        {"", ImageConversionError::invalidImage},
        {"AAAA", ImageConversionError::invalidImage},
        {juce::Base64::toBase64("hello, not a picture"), ImageConversionError::invalidImage},
        {png, ImageConversionError::invalidImage}, // a cut-off file
        {"AAA", ImageConversionError::invalidBase64},
        {"AA AA", ImageConversionError::invalidBase64},
        {"AAAA\nAAAA", ImageConversionError::invalidBase64},
        {"AA=A", ImageConversionError::invalidBase64},
        {"AA==AAAA", ImageConversionError::invalidBase64},
        {"A===", ImageConversionError::invalidBase64},
        {"AA-_", ImageConversionError::invalidBase64},
    };
    for (const auto& c : cases)
    {
        const auto result = base64ToImage(c.text);
        ASSERT_TRUE(std::holds_alternative<ImageConversionError>(result)) << c.text;
        EXPECT_EQ(std::get<ImageConversionError>(result), c.error) << c.text;
    }

    // A 3 by 2 PNG written by JUCE checks the success path: the decoded image keeps its pixels.
    juce::Image small(juce::Image::ARGB, 3, 2, true);
    small.setPixelAt(1, 1, juce::Colours::red);
    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat().writeImageToStream(small, bytes);
    const auto result = base64ToImage(juce::Base64::toBase64(bytes.getData(), bytes.getDataSize()));
    ASSERT_TRUE(std::holds_alternative<juce::Image>(result));
    EXPECT_EQ(std::get<juce::Image>(result).getPixelAt(1, 1), juce::Colours::red);
}

TEST(PicturesDeathTest, UnknownNamesStopTheProgram)
{
    // Names are matched with case, so BG is unknown though bg exists.
    EXPECT_DEATH(quarnImage("BG"), "Image BG is not found.");
}

TEST(BackgroundView, ShowsThePictureOfTheColourScheme)
{
    QuarnLookAndFeel look;
    BackgroundView view(true);
    view.setLookAndFeel(&look);
    view.setSize(350, 225);

    EXPECT_EQ(view.pictureName(), "bg");
    const auto light = paintToImage(view);
    EXPECT_GT(pixelAt(light, 100, 100).getBrightness(), 0.9f);

    // sendLookAndFeelChange lets the view pick its picture again for the new scheme.
    look.setColorScheme(ColorScheme::dark);
    view.sendLookAndFeelChange();
    EXPECT_EQ(view.pictureName(), "bgDarkMode");
    const auto dark = paintToImage(view);
    kelvane::test::saveArtefact(dark, "background-dark");
    EXPECT_TRUE(kelvane::test::coloursClose(pixelAt(dark, 100, 100), juce::Colour(0x45, 0x45, 0x4A), 10));
    EXPECT_GE(pixelAt(dark, 349, 224).getAlpha(), 250) << "stretched over the whole view";
    // Detaches the look-and-feel before the test's locals are destroyed.
    view.setLookAndFeel(nullptr);
}

TEST(BackgroundView, KeepsItsNaturalSizeUnlessResizable)
{
    BackgroundView natural(false), stretched(true);
    natural.setSize(1000, 600);
    stretched.setSize(1000, 600);
    // Unresizable, the picture keeps its 737 by 493 natural size and is centred: (1000 - 737) / 2
    // = 131.5 and (600 - 493) / 2 = 53.5. Resizable, it fills the whole view.
    EXPECT_EQ(natural.pictureArea(), juce::Rectangle<float>(131.5f, 53.5f, 737.0f, 493.0f));
    EXPECT_EQ(stretched.pictureArea(), juce::Rectangle<float>(0, 0, 1000, 600));

    const auto image = paintToImage(natural);
    kelvane::test::saveArtefact(image, "background-natural");
    EXPECT_EQ(pixelAt(image, 100, 300).getAlpha(), 0) << "outside the picture";
    EXPECT_EQ(pixelAt(image, 500, 300).getAlpha(), 255);
    // Row 545 is the picture's last row, and it lies in the transparent bottom rows that the
    // full-size picture has 8 of.
    EXPECT_EQ(pixelAt(image, 500, 53 + 493 - 1).getAlpha(), 0) << "the picture's transparent bottom rows";
}

} // namespace
