#pragma once

#include "QuarnUI/Sources/Metal/MetalTypes.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace QuarnUI
{

// The columns [begin, end) that a pass drew into within a band of rows; empty
// when begin >= end.
struct MetalRowSpan
{
    int begin = std::numeric_limits<int>::max();
    int end = std::numeric_limits<int>::min();

    bool isEmpty() const noexcept { return begin >= end; }
};

// Where an image was drawn into since its last clear, band by band of
// rowsPerBand rows, and the value it was cleared with: the next clear then
// only needs to restore those bands, and compositing only needs to visit them.
struct MetalDrawnArea
{
    static constexpr int rowsPerBand = 32;

    std::vector<MetalRowSpan> bands;
    std::optional<std::uint32_t> clearedWith;
};

static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");

// An 8-bit BGRA target (a juce::Image in ARGB format) that a pass draws into.
// The bytes hold the pass's own values; nothing here premultiplies them.
// Each fragment is clamped to 0..1, then laid over the pixel with its own alpha:
// result = source * source alpha + destination * (1 - source alpha), for the
// colour and for the alpha.
class MetalRenderTarget
{
public:
    // drawnArea, when given, keeps where the image is drawn into.
    explicit MetalRenderTarget(juce::Image::BitmapData& data, MetalDrawnArea* drawnArea = nullptr)
        : pixels(data.data), width(data.width), height(data.height), lineStride(data.lineStride),
          area(drawnArea)
    {
        const auto numBands = static_cast<std::size_t>((height + MetalDrawnArea::rowsPerBand - 1) /
                                                       MetalDrawnArea::rowsPerBand);
        if (area != nullptr && area->bands.size() != numBands)
        {
            area->bands.assign(numBands, MetalRowSpan{0, width});
            area->clearedWith.reset();
        }
    }

    // The columns [begin, end) of row y were drawn.
    void markDrawn(int y, int begin, int end) const noexcept
    {
        if (area == nullptr || begin >= end)
            return;
        auto& span = area->bands[static_cast<std::size_t>(y / MetalDrawnArea::rowsPerBand)];
        span.begin = std::min(span.begin, begin);
        span.end = std::max(span.end, end);
    }

    // Column x from row top to row bottom (exclusive) was drawn.
    void markColumnDrawn(int x, int top, int bottom) const noexcept { markBoxDrawn(x, x + 1, top, bottom); }

    // The columns [left, right) of the rows [top, bottom) were drawn.
    void markBoxDrawn(int left, int right, int top, int bottom) const noexcept
    {
        if (area == nullptr || left >= right || top >= bottom)
            return;
        for (int band = top / MetalDrawnArea::rowsPerBand; band <= (bottom - 1) / MetalDrawnArea::rowsPerBand;
             ++band)
        {
            auto& span = area->bands[static_cast<std::size_t>(band)];
            span.begin = std::min(span.begin, left);
            span.end = std::max(span.end, right);
        }
    }

    void markAllDrawn() const noexcept
    {
        if (area != nullptr)
            std::fill(area->bands.begin(), area->bands.end(), MetalRowSpan{0, width});
    }

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

    void clear(MetalClearColor colour) noexcept
    {
        const auto channel = [](double v)
        { return static_cast<std::uint32_t>(toByte(static_cast<float>(v))); };
        const std::uint32_t value = (channel(colour.alpha) << 24) | (channel(colour.red) << 16) |
                                    (channel(colour.green) << 8) | channel(colour.blue);
        const bool onlyDrawnBands = area != nullptr && area->clearedWith == value;
        for (int y = 0; y < height; ++y)
        {
            if (!onlyDrawnBands)
            {
                std::fill_n(line(y), width, value);
                continue;
            }
            // The rest still holds this very value from the last clear.
            const auto& span = area->bands[static_cast<std::size_t>(y / MetalDrawnArea::rowsPerBand)];
            if (!span.isEmpty())
                std::fill_n(line(y) + span.begin, span.end - span.begin, value);
        }
        uniform = value;
        if (area != nullptr)
        {
            std::fill(area->bands.begin(), area->bands.end(), MetalRowSpan{});
            area->clearedWith = value;
        }
    }

    // The one value of every pixel while nothing has been drawn since the clear.
    std::optional<std::uint32_t> uniformValue() const noexcept { return uniform; }

    // Marks the target drawn into when a draw ends.
    struct DrawScope
    {
        explicit DrawScope(MetalRenderTarget& t) : target(t) {}
        ~DrawScope() { target.uniform.reset(); }
        MetalRenderTarget& target;
    };

    // Pixels as 32-bit words (alpha in the top byte, then red, green, blue):
    // whole-word stores let the compiler keep a shader's inputs in registers.
    std::uint32_t* line(int y) const noexcept
    {
        return reinterpret_cast<std::uint32_t*>(pixels + y * lineStride);
    }

    static void blend(std::uint32_t& destination, Float4 source) noexcept
    {
        const float r = clamp01(source.x);
        const float g = clamp01(source.y);
        const float b = clamp01(source.z);
        const float a = clamp01(source.w);
        const float keep = (1.0f - a) * (1.0f / 255.0f);
        const std::uint32_t d = destination;
        const auto channel = [d](int shift) { return static_cast<float>((d >> shift) & 0xffu); };
        destination = (static_cast<std::uint32_t>(toByte(a * a + channel(24) * keep)) << 24) |
                      (static_cast<std::uint32_t>(toByte(r * a + channel(16) * keep)) << 16) |
                      (static_cast<std::uint32_t>(toByte(g * a + channel(8) * keep)) << 8) |
                      static_cast<std::uint32_t>(toByte(b * a + channel(0) * keep));
    }

    void blend(int x, int y, Float4 source) const noexcept { blend(line(y)[x], source); }

    // A normalised value to a byte, rounding to the nearest step.
    static std::uint8_t toByte(float v) noexcept
    {
        return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f);
    }

private:
    // Branch-free (min and max instructions); not-a-number gives 0.
    static float clamp01(float v) noexcept { return std::max(0.0f, std::min(v, 1.0f)); }

    std::uint8_t* pixels;
    int width;
    int height;
    int lineStride;
    MetalDrawnArea* area;
    std::optional<std::uint32_t> uniform;
};

} // namespace QuarnUI
