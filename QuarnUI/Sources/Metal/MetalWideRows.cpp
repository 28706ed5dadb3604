/*
 * Fills the pixels of one raster row that lie inside their column's vertical span, eight pixels
 * per step with AVX2 on x86-64 builds with a GCC-compatible compiler when the processor supports
 * it at run time. Both functions return how many leading pixels they did, and the caller's own
 * loop finishes from there; without that support they return zero, so the caller does every pixel.
 */
#include "QuarnUI/Sources/Metal/MetalWideRows.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define KELVANE_WIDE_ROWS 1
#endif

namespace QuarnUI
{

#if defined(KELVANE_WIDE_ROWS)

namespace
{
// Compiled for AVX2 through the target attribute alone, so the rest of the file needs no such
// flag; it runs only after available() has confirmed the instructions exist.
__attribute__((target("avx2"))) std::size_t fillRowOfColumnsEight(std::uint32_t* line, const std::int32_t* tops,
                                                                  const std::int32_t* bottoms, std::size_t width,
                                                                  std::int32_t y, std::uint32_t pixel) noexcept
{
    const __m256i row = _mm256_set1_epi32(y);
    const __m256i colour = _mm256_set1_epi32(static_cast<int>(pixel));
    std::size_t x = 0;
    for (; x + 8 <= width; x += 8)
    {
        const __m256i top = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tops + x));
        const __m256i bottom = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottoms + x));
        // top <= y < bottom
        const __m256i inside = _mm256_andnot_si256(_mm256_cmpgt_epi32(top, row), _mm256_cmpgt_epi32(bottom, row));
        auto* pixels = reinterpret_cast<__m256i*>(line + x);
        // The comparison masks are all ones or all zeros per 32-bit lane, so the byte blend swaps
        // whole pixels, keeping the old value outside the span.
        _mm256_storeu_si256(pixels, _mm256_blendv_epi8(_mm256_loadu_si256(pixels), colour, inside));
    }
    // A multiple of eight no larger than width: for width 21 this returns 16, and the caller does
    // pixels 16 to 20.
    return x;
}
} // namespace

bool MetalWideRows::available() noexcept
{
    // The static local runs the processor check once, on the first call.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

std::size_t MetalWideRows::fillRowOfColumns(std::uint32_t* line, const std::int32_t* tops,
                                            const std::int32_t* bottoms, std::size_t width, std::int32_t y,
                                            std::uint32_t pixel) noexcept
{
    return available() ? fillRowOfColumnsEight(line, tops, bottoms, width, y, pixel) : 0;
}

#else

bool MetalWideRows::available() noexcept
{
    return false;
}

std::size_t MetalWideRows::fillRowOfColumns(std::uint32_t*, const std::int32_t*, const std::int32_t*, std::size_t,
                                            std::int32_t, std::uint32_t) noexcept
{
    return 0;
}

#endif

} // namespace QuarnUI
