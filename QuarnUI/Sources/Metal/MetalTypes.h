#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace QuarnUI
{

// Four floats as the shaders see them: a clip-space position or an RGBA colour.
struct Float4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    friend Float4 operator+(Float4 a, Float4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    friend Float4 operator-(Float4 a, Float4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend Float4 operator*(Float4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    friend Float4 operator*(float s, Float4 a) { return a * s; }
    friend bool operator==(Float4, Float4) = default;
};

struct Float2
{
    float x = 0.0f;
    float y = 0.0f;

    friend Float2 operator+(Float2 a, Float2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Float2 operator-(Float2 a, Float2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Float2 operator*(Float2 a, float s) { return {a.x * s, a.y * s}; }
    friend Float2 operator*(float s, Float2 a) { return a * s; }
    friend bool operator==(Float2, Float2) = default;
};

enum class MetalPrimitiveType
{
    triangleStrip,
    lineStrip,
};

enum class MetalCullMode
{
    none,
    front,
    back,
};

enum class MetalLoadAction
{
    dontCare,
    load,
    clear,
};

struct MetalClearColor
{
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 0.0;
};

// What a vertex function hands to the rasteriser: the clip-space position and
// the values interpolated across the primitive for the fragment function.
template <int NumVaryings> struct MetalVertexOut
{
    static constexpr int numVaryings = NumVaryings;

    Float4 position;
    std::array<float, static_cast<std::size_t>(NumVaryings)> varyings{};
};

// What a fragment function receives: the pixel centre in window pixels (x from
// the left, y from the top) and the interpolated values.
template <int NumVaryings> struct MetalFragmentIn
{
    Float2 position;
    std::array<float, static_cast<std::size_t>(NumVaryings)> varyings{};
};

} // namespace QuarnUI
