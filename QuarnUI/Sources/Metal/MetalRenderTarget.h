#pragma once

#include "QuarnUI/Sources/Metal/MetalTypes.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdint>

namespace QuarnUI
{

// An 8-bit BGRA target (a juce::Image in ARGB format) that a pass draws into.
// Each fragment is clamped to 0..1, then laid over the pixel with its own alpha:
// result = source * source alpha + destination * (1 - source alpha), for the
// colour and for the alpha.
class MetalRenderTarget
{
public:
    explicit MetalRenderTarget(juce::Image::BitmapData& data)
        : pixels(data.data), width(data.width), height(data.height), lineStride(data.lineStride)
    {
    }

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

    void clear(MetalClearColor colour) noexcept
    {
        const auto channel = [](double v) { return toByte(static_cast<float>(v)); };
        juce::PixelARGB value;
        value.setARGB(channel(colour.alpha), channel(colour.red), channel(colour.green),
                      channel(colour.blue));
        for (int y = 0; y < height; ++y)
            std::fill_n(reinterpret_cast<juce::PixelARGB*>(pixels + y * lineStride), width, value);
    }

    juce::PixelARGB* line(int y) const noexcept
    {
        return reinterpret_cast<juce::PixelARGB*>(pixels + y * lineStride);
    }

    static void blend(juce::PixelARGB& destination, Float4 source) noexcept
    {
        const float r = clamp01(source.x);
        const float g = clamp01(source.y);
        const float b = clamp01(source.z);
        const float a = clamp01(source.w);
        const float keep = (1.0f - a) * (1.0f / 255.0f);
        destination.setARGB(
            toByte(a * a + destination.getAlpha() * keep), toByte(r * a + destination.getRed() * keep),
            toByte(g * a + destination.getGreen() * keep), toByte(b * a + destination.getBlue() * keep));
    }

    void blend(int x, int y, Float4 source) const noexcept { blend(line(y)[x], source); }

    // A normalised value to a byte, rounding to the nearest step.
    static std::uint8_t toByte(float v) noexcept
    {
        return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f);
    }

private:
    static float clamp01(float v) noexcept { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

    std::uint8_t* pixels;
    int width;
    int height;
    int lineStride;
};

} // namespace QuarnUI
