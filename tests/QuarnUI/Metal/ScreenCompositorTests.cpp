#include "QuarnUI/Sources/Metal/ScreenCompositor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace
{

// b + d - b d / 255, the division rounded to the nearest step.
int screenChannel(int behind, int drawn)
{
    const int product = behind * drawn + 128;
    return behind + drawn - ((product + (product >> 8)) >> 8);
}

// Every pixel of the area, whatever its place in a row (in the groups of
// eight or four the compositor takes at once, or after them), is the screen
// of its two pixels: the colours channel by channel, the alpha with the
// frame's brightest channel; pixels outside the area are left alone.
TEST(ScreenCompositor, EveryPixelIsTheScreenOfItsTwo)
{
    juce::Random random(11);
    for (const int width : {1, 3, 4, 7, 8, 9, 15, 16, 17, 29, 40})
    {
        juce::Image frame(juce::Image::ARGB, width, 3, true, juce::SoftwareImageType());
        juce::Image image(juce::Image::ARGB, width + 5, 4, true, juce::SoftwareImageType());
        for (auto* picture : {&frame, &image})
            for (int y = 0; y < picture->getHeight(); ++y)
                for (int x = 0; x < picture->getWidth(); ++x)
                {
                    // Some black frame pixels, in runs, as drawings leave them.
                    const bool black = picture == &frame && (x / 8 + y) % 3 == 0;
                    const auto alpha = static_cast<juce::uint8>(random.nextInt(256));
                    picture->setPixelAt(x, y,
                                        black ? juce::Colour(0xff000000)
                                              : juce::Colour(static_cast<juce::uint8>(random.nextInt(256)),
                                                             static_cast<juce::uint8>(random.nextInt(256)),
                                                             static_cast<juce::uint8>(random.nextInt(256)),
                                                             alpha));
                }
        const juce::Image before = image.createCopy();
        const juce::Point<int> offset(2, 1);
        QuarnUI::ScreenCompositor compositor;
        ASSERT_TRUE(compositor.composite(frame, image, juce::RectangleList<int>(frame.getBounds() + offset), offset));

        const juce::Image::BitmapData framePixels(frame, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData beforePixels(before, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData afterPixels(image, juce::Image::BitmapData::readOnly);
        int checked = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto* under = beforePixels.getPixelPointer(x, y);
                const auto* result = afterPixels.getPixelPointer(x, y);
                const juce::Point<int> inFrame(x - offset.x, y - offset.y);
                if (!frame.getBounds().contains(inFrame))
                {
                    EXPECT_TRUE(std::equal(under, under + 4, result)) << width << " wide, outside at " << x;
                    continue;
                }
                const auto* drawn = framePixels.getPixelPointer(inFrame.x, inFrame.y);
                // Blue, green, red, then alpha from the lowest byte up.
                const int brightest = std::max({drawn[0], drawn[1], drawn[2]});
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(result[c], screenChannel(under[c], c < 3 ? drawn[c] : brightest))
                        << width << " wide, at " << x << ", " << y << ", byte " << c;
                ++checked;
            }
        EXPECT_EQ(checked, width * 3);
    }
}

} // namespace
