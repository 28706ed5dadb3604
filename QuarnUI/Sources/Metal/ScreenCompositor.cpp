/*
 * Screens a presented frame into an ARGB or RGB image over a list of rectangles, shifting frame
 * coordinates by an offset. Before the per-byte screen, each frame pixel's alpha byte is replaced
 * by the brightest of its red, green and blue, so the frame's own alpha is never read. A row
 * passes through up to three stages, each starting where the last stopped: AVX2 groups of eight
 * where the processor has them, SSE2 groups of four, then single pixels through the member row
 * buffer. Groups whose colour bits are all zero are skipped, since screening black changes
 * nothing.
 */
#include "QuarnUI/Sources/Metal/ScreenCompositor.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace QuarnUI
{

namespace
{

// behind + drawn - behind * drawn / 255 (rounded), for bytes.
inline std::uint8_t screen(std::uint8_t behind, std::uint8_t drawn) noexcept
{
    // At most 255 * 255 + 128 = 65153, so the sum fits in 16 bits. For behind 200, drawn 100:
    // product 20128, scaled (20128 + 78) >> 8 = 78, result 200 + 100 - 78 = 222.
    const auto product = static_cast<std::uint16_t>(behind * drawn + 128u);
    const auto scaled = static_cast<std::uint16_t>((product + (product >> 8)) >> 8);
    return static_cast<std::uint8_t>(behind + drawn - scaled);
}

#if defined(__SSE2__)
// screen() above on eight 16-bit lanes: (x + 128) * 257 >> 16 is the same
// rounding of x / 255 as (y + (y >> 8)) >> 8 with y = x + 128.
inline __m128i screenLanes(__m128i behind, __m128i drawn) noexcept
{
    const __m128i product = _mm_add_epi16(_mm_mullo_epi16(behind, drawn), _mm_set1_epi16(128));
    const __m128i scaled = _mm_mulhi_epu16(product, _mm_set1_epi16(257));
    return _mm_sub_epi16(_mm_add_epi16(behind, drawn), scaled);
}

// Four frame pixels screened over four ARGB pixels.
inline __m128i screenFour(__m128i behind, __m128i frame) noexcept
{
    // The brightest of red, green and blue into the alpha byte.
    const __m128i brightest =
        _mm_max_epu8(_mm_max_epu8(frame, _mm_srli_epi32(frame, 8)), _mm_srli_epi32(frame, 16));
    const __m128i drawn = _mm_or_si128(_mm_and_si128(frame, _mm_set1_epi32(0x00ffffff)),
                                       _mm_slli_epi32(_mm_and_si128(brightest, _mm_set1_epi32(0xff)), 24));
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = screenLanes(_mm_unpacklo_epi8(behind, zero), _mm_unpacklo_epi8(drawn, zero));
    const __m128i high = screenLanes(_mm_unpackhi_epi8(behind, zero), _mm_unpackhi_epi8(drawn, zero));
    // Every lane's result stays within 0 to 255, so the saturating pack only narrows the words
    // back to bytes, in their original order.
    return _mm_packus_epi16(low, high);
}
#endif

#if defined(__GNUC__) && defined(__x86_64__)
#define KELVANE_SCREEN_EIGHT 1
// screenFour above, eight pixels at a time on processors with 256-bit
// integer vectors: the same arithmetic in each 128-bit half.
__attribute__((target("avx2"))) inline __m256i screenLanesEight(__m256i behind, __m256i drawn) noexcept
{
    const __m256i product = _mm256_add_epi16(_mm256_mullo_epi16(behind, drawn), _mm256_set1_epi16(128));
    const __m256i scaled = _mm256_mulhi_epu16(product, _mm256_set1_epi16(257));
    return _mm256_sub_epi16(_mm256_add_epi16(behind, drawn), scaled);
}

// The pixels of a row that come in whole groups of eight, screened; returns
// how many it did.
__attribute__((target("avx2"))) std::size_t screenRowEight(const std::uint32_t* frame, std::uint8_t* behind,
                                                           std::size_t width) noexcept
{
    const __m256i colourBits = _mm256_set1_epi32(0x00ffffff);
    const __m256i zero = _mm256_setzero_si256();
    std::size_t done = 0;
    for (; done + 8 <= width; done += 8)
    {
        const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(frame + done));
        // Eight black pixels change nothing.
        const __m256i black = _mm256_cmpeq_epi32(_mm256_and_si256(eight, colourBits), zero);
        // All 32 mask bytes set: every one of the eight pixels is black, and the destination is
        // left as it is.
        if (_mm256_movemask_epi8(black) == -1)
            continue;
        const __m256i brightest =
            _mm256_max_epu8(_mm256_max_epu8(eight, _mm256_srli_epi32(eight, 8)), _mm256_srli_epi32(eight, 16));
        const __m256i drawn =
            _mm256_or_si256(_mm256_and_si256(eight, colourBits),
                            _mm256_slli_epi32(_mm256_and_si256(brightest, _mm256_set1_epi32(0xff)), 24));
        auto* pixels = reinterpret_cast<__m256i*>(behind + 4 * done);
        const __m256i under = _mm256_loadu_si256(pixels);
        const __m256i low =
            screenLanesEight(_mm256_unpacklo_epi8(under, zero), _mm256_unpacklo_epi8(drawn, zero));
        const __m256i high =
            screenLanesEight(_mm256_unpackhi_epi8(under, zero), _mm256_unpackhi_epi8(drawn, zero));
        _mm256_storeu_si256(pixels, _mm256_packus_epi16(low, high));
    }
    return done;
}

bool hasEightWide() noexcept
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

bool ScreenCompositor::composite(const juce::Image& frame, juce::Image& image,
                                 const juce::RectangleList<int>& area, juce::Point<int> offset)
{
    // An empty area counts as done, so a caller painting in place does not fall back to another
    // path.
    if (area.isEmpty())
        return true;
    juce::Image::BitmapData destination(image, juce::Image::BitmapData::readWrite);
    const bool argb = destination.pixelFormat == juce::Image::ARGB && destination.pixelStride == 4;
    const bool rgb = destination.pixelFormat == juce::Image::RGB && destination.pixelStride >= 3;
    // Only 4-byte ARGB or RGB of at least 3 bytes per pixel can be written; the false result lets
    // the caller composite another way, with the image left untouched.
    if (!argb && !rgb)
        return false;
    const juce::Image::BitmapData source(frame, juce::Image::BitmapData::readOnly);
    // Rows are clipped to the frame's bounds below, so no row needs more than the frame's width.
    row.resize(static_cast<std::size_t>(source.width));
    for (auto r : area)
    {
        // Clipped to both images, so both pixel pointers stay inside their bitmaps; an empty
        // intersection yields no rows.
        r = r.getIntersection(image.getBounds()).getIntersection(frame.getBounds() + offset);
        const auto width = static_cast<std::size_t>(r.getWidth());
        for (int y = r.getY(); y < r.getBottom(); ++y)
        {
            const auto* s = reinterpret_cast<const std::uint32_t*>(
                source.getPixelPointer(r.getX() - offset.x, y - offset.y));
            auto* behind = destination.getPixelPointer(r.getX(), y);
            std::size_t done = 0;
#if defined(KELVANE_SCREEN_EIGHT)
            // The wide stages run only for ARGB, where frame and destination pixels are both four
            // bytes; for RGB done stays 0 and the single-pixel loops do the whole row.
            if (argb && hasEightWide())
                done = screenRowEight(s, behind, width);
#endif
#if defined(__SSE2__)
            if (argb)
            {
                const __m128i colourBits = _mm_set1_epi32(0x00ffffff);
                for (; done + 4 <= width; done += 4)
                {
                    const __m128i frameFour = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + done));
                    // Four black pixels change nothing.
                    const __m128i black =
                        _mm_cmpeq_epi32(_mm_and_si128(frameFour, colourBits), _mm_setzero_si128());
                    // 0xffff means all 16 mask bytes are set: four black pixels, skipped.
                    if (_mm_movemask_epi8(black) == 0xffff)
                        continue;
                    auto* pixels = reinterpret_cast<__m128i*>(behind + 4 * done);
                    _mm_storeu_si128(pixels, screenFour(_mm_loadu_si128(pixels), frameFour));
                }
            }
#endif
            // Converts only the pixels the vector stages left, into row at the same indices, so
            // drawn[4 * x] lines up with behind[4 * x].
            for (std::size_t x = done; x < width; ++x)
            {
                const std::uint32_t p = s[x];
                const std::uint32_t red = (p >> 16) & 0xffu, green = (p >> 8) & 0xffu, blue = p & 0xffu;
                const std::uint32_t redOrGreen = red > green ? red : green;
                const std::uint32_t brightest = redOrGreen > blue ? redOrGreen : blue;
                row[x] = (p & 0x00ffffffu) | (brightest << 24);
            }
            const auto* drawn = reinterpret_cast<const std::uint8_t*>(row.data());
            if (argb)
            {
                // Byte by byte over the remaining pixels, alpha included, which screens the
                // brightest channel into the destination's alpha.
                for (std::size_t i = 4 * done; i < 4 * width; ++i)
                    behind[i] = screen(behind[i], drawn[i]);
                continue;
            }
            // The frame's words hold blue, green, red from the lowest byte up.
            const auto stride = static_cast<std::size_t>(destination.pixelStride);
            // Frame byte c holds blue, green, red for c = 0, 1, 2, each screened into that
            // channel's byte in the destination pixel.
            constexpr std::size_t order[] = {juce::PixelRGB::indexB, juce::PixelRGB::indexG,
                                             juce::PixelRGB::indexR};
            for (std::size_t x = 0; x < width; ++x)
                for (std::size_t c = 0; c < 3; ++c)
                {
                    auto& pixel = behind[x * stride + order[c]];
                    pixel = screen(pixel, drawn[4 * x + c]);
                }
        }
    }
    return true;
}

} // namespace QuarnUI
