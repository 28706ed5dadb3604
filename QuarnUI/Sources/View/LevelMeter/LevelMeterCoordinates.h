#pragma once

#include <array>

// The meter's one quad: four vertices covering the whole view as a triangle
// strip (bottom left, bottom right, top left, top right), and their texture
// coordinates (u from the left edge, v from the top edge).
namespace QuarnUI::LevelMeter::Coordinates
{

inline constexpr std::array<float, 16> vertices{
    -1.0f, -1.0f, 0.0f, 1.0f, //
    1.0f,  -1.0f, 0.0f, 1.0f, //
    -1.0f, 1.0f,  0.0f, 1.0f, //
    1.0f,  1.0f,  0.0f, 1.0f,
};

inline constexpr std::array<float, 8> texture{
    0.0f, 1.0f, //
    1.0f, 1.0f, //
    0.0f, 0.0f, //
    1.0f, 0.0f,
};

} // namespace QuarnUI::LevelMeter::Coordinates
