#pragma once

#include <cstddef>
#include <cstdint>

namespace QuarnUI
{

// Row operations of the rasteriser on eight pixels at a time, where the
// processor has 256-bit integer vectors. Each does what its caller's own loop
// does, for the first pixels of a row in whole groups of eight, and returns how
// many it did: none on other processors.
struct MetalWideRows
{
    static bool available() noexcept;

    // line[x] = pixel where tops[x] <= y < bottoms[x].
    static std::size_t fillRowOfColumns(std::uint32_t* line, const std::int32_t* tops,
                                        const std::int32_t* bottoms, std::size_t width, std::int32_t y,
                                        std::uint32_t pixel) noexcept;
};

} // namespace QuarnUI
