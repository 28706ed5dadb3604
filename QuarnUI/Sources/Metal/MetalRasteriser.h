#pragma once

#include "QuarnUI/Sources/Metal/MetalRenderTarget.h"
#include "QuarnUI/Sources/Metal/MetalResourceBindings.h"
#include "QuarnUI/Sources/Metal/MetalTypes.h"
#include "QuarnUI/Sources/Metal/MetalWideRows.h"
#include "QuarnUI/Sources/Metal/ShaderDefinition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace QuarnUI
{

// The ways a draw can be rasterised. Each draw counts the way it took on the
// drawing thread, so that a test can see which one drew its picture.
enum class MetalRasterPath
{
    fullViewQuadBySpans,    // runs of equal span keys, found once for all rows
    fullViewQuadByRows,     // pixel by pixel, row by row
    columnStripByRows,      // one colour per row, the columns' rows gathered first
    columnStripByColumns,   // pixel by pixel, column by column
    triangles,              // any other strip, triangle by triangle
    lineStripByRowColours,  // one colour per row, segments without a pixel centre skipped
    lineStripByPixels,      // segment by segment, pixel by pixel
    lineColumnRuns,         // within lineStripByRowColours: steep runs counted per row in a column
    vertexPairs,            // a strip's vertices made pair by pair, side by side
};

struct MetalRasterPaths
{
    static constexpr std::size_t numPaths = 9;

    static std::uint64_t count(MetalRasterPath path) noexcept
    {
        return counts()[static_cast<std::size_t>(path)];
    }
    static void note(MetalRasterPath path) noexcept { ++counts()[static_cast<std::size_t>(path)]; }

private:
    static std::array<std::uint64_t, numPaths>& counts() noexcept
    {
        static thread_local std::array<std::uint64_t, numPaths> perPath{};
        return perPath;
    }
};

// Runs a shader's vertex function for every vertex of a draw, then fills the
// pixels whose centres the primitives cover, calling the fragment function per
// pixel. Three layouts that the renderers draw get a rasteriser of their own:
// a triangle strip over the whole view (four corner vertices), a triangle
// strip of vertical-edged columns (pairs of vertices sharing an x) and a line
// strip; any other triangle strip is drawn triangle by triangle.
template <ShaderDefinition Shader> class MetalRasteriser
{
public:
    // The hints below are found by their signatures alone; tests check at
    // compile time that each shader's hints are found.
    using VertexOut = typename Shader::VertexOut;
    using FragmentIn = typename Shader::FragmentIn;
    using Resources = typename Shader::FragmentResources;
    static constexpr int numVaryings = VertexOut::numVaryings;
    using Varyings = std::array<float, static_cast<std::size_t>(numVaryings)>;

    // A shader may name, per pixel, a key on which alone its colour depends;
    // the quad rasteriser then evaluates the colour once per run of equal keys.
    static constexpr bool hasFragmentKey = requires(const FragmentIn& in, const Resources& r)
    {
        Shader::fragmentKey(in, r);
    };
    struct NoKey
    {
    };
    template <typename S> static auto keyType()
    {
        if constexpr (requires(const FragmentIn& in, const Resources& r) { S::fragmentKey(in, r); })
            return decltype(S::fragmentKey(std::declval<const FragmentIn&>(),
                                           std::declval<const Resources&>())){};
        else
            return NoKey{};
    }
    using FragmentKey = decltype(keyType<Shader>());

    // A shader may name, per pixel, a key of the values that change along a
    // row: between pixels of one row with equal keys its colour depends on the
    // row alone. Where every value changes either along rows or down columns,
    // never both, the quad rasteriser finds the runs of equal keys once and
    // fills each run of each row with one colour.
    static constexpr bool hasSpanKey = requires(const FragmentIn& in, const Resources& r)
    {
        Shader::spanKey(in, r);
    };
    template <typename S> static auto spanKeyType()
    {
        if constexpr (requires(const FragmentIn& in, const Resources& r) { S::spanKey(in, r); })
            return decltype(S::spanKey(std::declval<const FragmentIn&>(),
                                       std::declval<const Resources&>())){};
        else
            return NoKey{};
    }
    using SpanKey = decltype(spanKeyType<Shader>());

    // A shader with span keys may name, per pixel, a key of what its colour
    // depends on along a row besides the row: between pixels of one row with
    // equal keys its colour is one, whatever their spans.
    static constexpr bool hasRowColourKey = requires(const FragmentIn& in, const Resources& r)
    {
        Shader::rowColourKey(in, r);
    };

    // A shader may make a strip of vertex pairs that share their x (a curve's
    // two vertices at each of its points) side by side: each pair's x and its
    // two y, each exactly as its vertex function makes them.
    static constexpr bool hasVertexPairs = requires(const MetalResourceBindings& buffers, float* values)
    {
        Shader::pairs(std::uint32_t{}, std::int64_t{}, buffers, values, values, values);
    };

    // A shader may make a whole draw's vertices in one call, each exactly as
    // its vertex function makes it.
    static constexpr bool hasBatchVertices = requires(const MetalResourceBindings& buffers, VertexOut* out)
    {
        Shader::vertices(std::uint32_t{}, std::int64_t{}, buffers, out);
    };

    // A shader may say that its colour depends on the pixel row alone.
    static constexpr bool colourDependsOnRowOnly = []
    {
        if constexpr (requires { Shader::colourDependsOnRowOnly; })
            return static_cast<bool>(Shader::colourDependsOnRowOnly);
        else
            return false;
    }();

private:
    struct WindowVertex
    {
        float x;
        float y;
        Varyings varyings;
    };

public:
    static void draw(const MetalResourceBindings& buffers, MetalPrimitiveType type, std::int64_t vertexStart,
                     std::int64_t vertexCount, MetalRenderTarget& target)
    {
        const int width = target.getWidth();
        const int height = target.getHeight();
        if (vertexCount <= 0 || width <= 0 || height <= 0)
            return;

        // Clip space to window pixels: y grows downwards on screen.
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        if constexpr (hasVertexPairs && numVaryings == 0)
            if (vertexStart % 2 == 0 && vertexCount % 2 == 0 && vertexCount >= 6)
            {
                drawPairs(buffers, type, vertexStart / 2, vertexCount / 2, target);
                return;
            }

        auto& vertices = scratch();
        vertices.resize(static_cast<std::size_t>(vertexCount));
        const auto toWindow = [w, h](const VertexOut& out, WindowVertex& vertex)
        {
            vertex.x = (out.position.x + 1.0f) * 0.5f * w;
            vertex.y = (1.0f - out.position.y) * 0.5f * h;
            vertex.varyings = out.varyings;
        };
        if constexpr (hasBatchVertices)
        {
            auto& outputs = vertexScratch();
            outputs.resize(static_cast<std::size_t>(vertexCount));
            Shader::vertices(static_cast<std::uint32_t>(vertexStart), vertexCount, buffers, outputs.data());
            for (std::size_t k = 0; k < outputs.size(); ++k)
                toWindow(outputs[k], vertices[k]);
        }
        else
        {
            for (std::int64_t k = 0; k < vertexCount; ++k)
                toWindow(Shader::vertex(static_cast<std::uint32_t>(vertexStart + k), buffers),
                         vertices[static_cast<std::size_t>(k)]);
        }

        const Resources resources = Shader::fragmentResources(buffers);
        const MetalRenderTarget::DrawScope drawing(target);
        if (type == MetalPrimitiveType::lineStrip)
        {
            drawLineStrip(vertices, resources, target);
            return;
        }

        if (drawFullViewQuad(vertices, resources, target))
            return;
        if constexpr (numVaryings == 0)
            if (drawColumnStrip(vertices, resources, target))
                return;
        MetalRasterPaths::note(MetalRasterPath::triangles);
        for (std::size_t k = 0; k + 2 < vertices.size(); ++k)
            drawTriangle(vertices[k], vertices[k + 1], vertices[k + 2], resources, target);
    }

private:
    struct LinePoints;

    // A strip of vertex pairs that share their x, made side by side: a
    // triangle strip is a column strip; a line strip whose pairs are each one
    // point is the strip of those points.
    static void drawPairs(const MetalResourceBindings& buffers, MetalPrimitiveType type, std::int64_t firstPair,
                          std::int64_t numPairs, MetalRenderTarget& target)
    {
        MetalRasterPaths::note(MetalRasterPath::vertexPairs);
        auto& pairs = pairScratch();
        pairs.resize(static_cast<std::size_t>(numPairs));
        Shader::pairs(static_cast<std::uint32_t>(firstPair), numPairs, buffers, pairs.x.data(),
                      pairs.lowerY.data(), pairs.upperY.data());
        // To window pixels, as draw() takes each vertex there.
        const float w = static_cast<float>(target.getWidth());
        const float h = static_cast<float>(target.getHeight());
        for (std::size_t p = 0; p < pairs.size(); ++p)
        {
            pairs.x[p] = (pairs.x[p] + 1.0f) * 0.5f * w;
            pairs.lowerY[p] = (1.0f - pairs.lowerY[p]) * 0.5f * h;
            pairs.upperY[p] = (1.0f - pairs.upperY[p]) * 0.5f * h;
        }

        const Resources resources = Shader::fragmentResources(buffers);
        const MetalRenderTarget::DrawScope drawing(target);
        if (type != MetalPrimitiveType::lineStrip)
        {
            drawColumnPairs(pairs, resources, target);
            return;
        }
        if constexpr (colourDependsOnRowOnly)
        {
            if (pairs.lowerY == pairs.upperY)
            {
                MetalRasterPaths::note(MetalRasterPath::lineStripByRowColours);
                auto& line = lineScratch();
                line.x = pairs.x;
                line.y = pairs.upperY;
                drawLinePoints(line, resources, target);
                return;
            }
        }
        auto& vertices = scratch();
        vertices.resize(2 * pairs.size());
        for (std::size_t p = 0; p < pairs.size(); ++p)
        {
            vertices[2 * p] = {pairs.x[p], pairs.lowerY[p], {}};
            vertices[2 * p + 1] = {pairs.x[p], pairs.upperY[p], {}};
        }
        drawLineStrip(vertices, resources, target);
    }

    static void drawLineStrip(const std::vector<WindowVertex>& vertices, const Resources& resources,
                              MetalRenderTarget& target)
    {
        if constexpr (colourDependsOnRowOnly && numVaryings == 0)
        {
            MetalRasterPaths::note(MetalRasterPath::lineStripByRowColours);
            drawLineStripByRowColours(vertices, resources, target);
        }
        else
        {
            MetalRasterPaths::note(MetalRasterPath::lineStripByPixels);
            for (std::size_t k = 0; k + 1 < vertices.size(); ++k)
                drawLine(vertices[k], vertices[k + 1], resources, target);
        }
    }

    // Reused from frame to frame, so a frame allocates nothing once the
    // largest draw has been seen.
    static std::vector<WindowVertex>& scratch()
    {
        static thread_local std::vector<WindowVertex> vertices;
        return vertices;
    }

    static std::vector<VertexOut>& vertexScratch()
    {
        static thread_local std::vector<VertexOut> outputs;
        return outputs;
    }

    static Varyings lerp(const Varyings& a, const Varyings& b, float t) noexcept
    {
        Varyings result;
        for (int i = 0; i < numVaryings; ++i)
            result[static_cast<std::size_t>(i)] =
                a[static_cast<std::size_t>(i)] +
                (b[static_cast<std::size_t>(i)] - a[static_cast<std::size_t>(i)]) * t;
        return result;
    }

    static void shade(int x, int y, const Varyings& varyings, const Resources& resources,
                      std::uint32_t* line) noexcept
    {
        FragmentIn in;
        in.position = {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        in.varyings = varyings;
        MetalRenderTarget::blend(line[x], Shader::fragment(in, resources));
    }

    // Pixel indices whose centres lie in [from, to).
    static std::pair<int, int> centresIn(float from, float to, int limit) noexcept
    {
        const int first = std::max(0, ceilWithin(from - 0.5f, limit));
        const int end = std::min(limit, ceilWithin(to - 0.5f, limit));
        return {first, end};
    }

    // The smallest whole number not below v, for the callers above that keep
    // it within 0 ... limit: anything below -1 (and not-a-number) counts as -1,
    // anything above limit + 1 as limit + 1. No library call and no branch:
    // this runs for every vertex of a 32 000-point curve.
    static int ceilWithin(float v, int limit) noexcept
    {
        // std::max(-1, v) is -1 for not-a-number.
        const float clamped = std::min(std::max(-1.0f, v), static_cast<float>(limit) + 1.0f);
        const int truncated = static_cast<int>(clamped);
        return truncated + (static_cast<float>(truncated) < clamped ? 1 : 0);
    }

    // The first pixel index whose centre lies at or beyond v, as centresIn
    // finds it.
    static int firstCentreAtOrAfter(float v, int limit) noexcept { return ceilWithin(v - 0.5f, limit); }

    // Four vertices on the four corners of the view, with values that vary
    // linearly across it: every pixel is evaluated, row by row.
    static bool drawFullViewQuad(const std::vector<WindowVertex>& v, const Resources& resources,
                                 MetalRenderTarget& target)
    {
        if (v.size() != 4)
            return false;
        const float w = static_cast<float>(target.getWidth());
        const float h = static_cast<float>(target.getHeight());
        const WindowVertex* corner[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}}; // [bottom][right]
        for (const auto& vertex : v)
        {
            const bool left = vertex.x == 0.0f, right = vertex.x == w;
            const bool top = vertex.y == 0.0f, bottom = vertex.y == h;
            if (!(left || right) || !(top || bottom))
                return false;
            auto& slot = corner[bottom ? 1 : 0][right ? 1 : 0];
            if (slot != nullptr)
                return false;
            slot = &vertex;
        }
        const Corners corners{corner[0][0]->varyings, corner[0][1]->varyings, corner[1][0]->varyings,
                              corner[1][1]->varyings};
        unsigned constantAlongRows = 0;
        for (int i = 0; i < numVaryings; ++i)
        {
            const auto n = static_cast<std::size_t>(i);
            if (std::abs((corners.tl[n] + corners.br[n]) - (corners.tr[n] + corners.bl[n])) > 1.0e-6f)
                return false; // not linear across the view: two triangles differ from one plane
            if (corners.tl[n] == corners.tr[n] && corners.bl[n] == corners.br[n])
                constantAlongRows |= 1u << i;
        }

        const auto uniform = target.uniformValue();
        if constexpr (hasSpanKey)
        {
            bool separable = true;
            for (int i = 0; i < numVaryings; ++i)
            {
                const auto n = static_cast<std::size_t>(i);
                const bool constantDownColumns =
                    corners.tl[n] == corners.bl[n] && corners.tr[n] == corners.br[n];
                separable = separable && (((constantAlongRows >> i) & 1u) != 0 || constantDownColumns);
            }
            if (separable)
            {
                MetalRasterPaths::note(MetalRasterPath::fullViewQuadBySpans);
                quadSpans(corners, constantAlongRows, resources, target);
                return true;
            }
        }

        // Values that do not change along a row, and a destination still all
        // one colour, are handed to the shader as constants of the row, so
        // whatever the shader computes from them alone is done once per row.
        MetalRasterPaths::note(MetalRasterPath::fullViewQuadByRows);
        const auto run = [&]<unsigned Mask>()
        {
            if (uniform.has_value())
                quadRows<Mask, true>(corners, resources, target, *uniform);
            else
                quadRows<Mask, false>(corners, resources, target, 0);
        };
        if constexpr (numVaryings == 1)
        {
            if (constantAlongRows == 1u)
                run.template operator()<1u>();
            else
                run.template operator()<0u>();
        }
        else if constexpr (numVaryings == 2)
        {
            switch (constantAlongRows)
            {
            case 1u:
                run.template operator()<1u>();
                break;
            case 2u:
                run.template operator()<2u>();
                break;
            case 3u:
                run.template operator()<3u>();
                break;
            default:
                run.template operator()<0u>();
                break;
            }
        }
        else
        {
            run.template operator()<0u>();
        }
        target.markAllDrawn();
        return true;
    }

    struct Corners
    {
        Varyings tl, tr, bl, br;
    };

    template <unsigned ConstantMask, bool UniformDestination>
    static void quadRows(const Corners& corners, const Resources& sharedResources, MetalRenderTarget& target,
                         std::uint32_t uniform)
    {
        // A copy of our own, which no pixel store can touch.
        const Resources resources = sharedResources;
        const int width = target.getWidth();
        const int height = target.getHeight();
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        for (int y = 0; y < height; ++y)
        {
            const float fy = (static_cast<float>(y) + 0.5f) / h;
            const auto leftValues = lerp(corners.tl, corners.bl, fy);
            const auto rightValues = lerp(corners.tr, corners.br, fy);
            auto* line = target.line(y);
            // Values step linearly along the row.
            Varyings step{};
            Varyings values = lerp(leftValues, rightValues, 0.5f / w);
            for (int i = 0; i < numVaryings; ++i)
            {
                const auto n = static_cast<std::size_t>(i);
                step[n] = (rightValues[n] - leftValues[n]) / w;
            }
            const Varyings rowConstants = leftValues;
            FragmentIn in;
            in.position.y = static_cast<float>(y) + 0.5f;
            [[maybe_unused]] FragmentKey lastKey{};
            [[maybe_unused]] Float4 lastColour{};
            [[maybe_unused]] std::uint32_t lastPixel = 0;
            for (int x = 0; x < width; ++x)
            {
                in.position.x = static_cast<float>(x) + 0.5f;
                for (int i = 0; i < numVaryings; ++i)
                {
                    const auto n = static_cast<std::size_t>(i);
                    in.varyings[n] = ((ConstantMask >> i) & 1u) != 0 ? rowConstants[n] : values[n];
                    values[n] += step[n];
                }
                if constexpr (hasFragmentKey)
                {
                    // Equal keys give equal colours: the shader says so.
                    const auto key = Shader::fragmentKey(in, resources);
                    if (x == 0 || !(key == lastKey))
                    {
                        lastKey = key;
                        lastColour = Shader::fragment(in, resources);
                        lastPixel = uniform;
                        MetalRenderTarget::blend(lastPixel, lastColour);
                    }
                    if constexpr (UniformDestination)
                        line[x] = lastPixel;
                    else
                        MetalRenderTarget::blend(line[x], lastColour);
                    continue;
                }
                const Float4 colour = Shader::fragment(in, resources);
                if constexpr (UniformDestination)
                {
                    std::uint32_t pixel = uniform;
                    MetalRenderTarget::blend(pixel, colour);
                    line[x] = pixel;
                }
                else
                {
                    MetalRenderTarget::blend(line[x], colour);
                }
            }
        }
    }

    struct Span
    {
        int begin;
        int end;
        Varyings values; // of the values that change along rows, at begin
    };

    static std::vector<Span>& spanScratch()
    {
        static thread_local std::vector<Span> spans;
        return spans;
    }

    // The quad by runs of equal span keys. The values that change along rows
    // are the same in every row, so the runs are found once; each run of each
    // row takes the colour of its first pixel, which is the colour of all of
    // them. Values are stepped along a row exactly as quadRows steps them.
    static void quadSpans(const Corners& corners, unsigned constantAlongRows,
                          const Resources& sharedResources, MetalRenderTarget& target)
    {
        const Resources resources = sharedResources;
        const int width = target.getWidth();
        const int height = target.getHeight();
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        const auto isRowConstant = [constantAlongRows](int i)
        { return ((constantAlongRows >> i) & 1u) != 0; };

        auto& spans = spanScratch();
        spans.clear();
        {
            const auto leftValues = lerp(corners.tl, corners.bl, 0.5f / h);
            const auto rightValues = lerp(corners.tr, corners.br, 0.5f / h);
            Varyings step{};
            Varyings values = lerp(leftValues, rightValues, 0.5f / w);
            for (int i = 0; i < numVaryings; ++i)
            {
                const auto n = static_cast<std::size_t>(i);
                step[n] = (rightValues[n] - leftValues[n]) / w;
            }
            FragmentIn in;
            in.position.y = 0.5f;
            SpanKey lastKey{};
            for (int x = 0; x < width; ++x)
            {
                in.position.x = static_cast<float>(x) + 0.5f;
                for (int i = 0; i < numVaryings; ++i)
                {
                    const auto n = static_cast<std::size_t>(i);
                    in.varyings[n] = isRowConstant(i) ? leftValues[n] : values[n];
                    values[n] += step[n];
                }
                const auto key = Shader::spanKey(in, resources);
                if (x == 0 || !(key == lastKey))
                {
                    lastKey = key;
                    spans.push_back({x, x + 1, in.varyings});
                }
                else
                {
                    spans.back().end = x + 1;
                }
            }
        }

        const auto uniform = target.uniformValue();
        for (int y = 0; y < height; ++y)
        {
            const float fy = (static_cast<float>(y) + 0.5f) / h;
            const auto rowConstants = lerp(corners.tl, corners.bl, fy);
            auto* line = target.line(y);
            FragmentIn in;
            in.position.y = static_cast<float>(y) + 0.5f;
            int drawnBegin = width, drawnEnd = 0;
            for (const auto& span : spans)
            {
                in.position.x = static_cast<float>(span.begin) + 0.5f;
                for (int i = 0; i < numVaryings; ++i)
                {
                    const auto n = static_cast<std::size_t>(i);
                    in.varyings[n] = isRowConstant(i) ? rowConstants[n] : span.values[n];
                }
                if constexpr (hasRowColourKey)
                {
                    if (uniform.has_value())
                    {
                        // Spans of a row with equal keys take one colour: each
                        // key's pixel is worked out once per row.
                        const auto key = Shader::rowColourKey(in, resources);
                        static thread_local std::vector<std::pair<decltype(key), std::uint32_t>> rowColours;
                        if (&span == spans.data())
                            rowColours.clear();
                        std::size_t found = 0;
                        while (found < rowColours.size() && !(rowColours[found].first == key))
                            ++found;
                        if (found == rowColours.size())
                        {
                            std::uint32_t pixel = *uniform;
                            MetalRenderTarget::blend(pixel, Shader::fragment(in, resources));
                            rowColours.push_back({key, pixel});
                        }
                        const std::uint32_t pixel = rowColours[found].second;
                        if (pixel == *uniform)
                            continue;
                        std::fill(line + span.begin, line + span.end, pixel);
                        drawnBegin = std::min(drawnBegin, span.begin);
                        drawnEnd = std::max(drawnEnd, span.end);
                        continue;
                    }
                }
                const Float4 colour = Shader::fragment(in, resources);
                if (uniform.has_value())
                {
                    std::uint32_t pixel = *uniform;
                    MetalRenderTarget::blend(pixel, colour);
                    // Pixels left as they were need no restoring by the next clear.
                    if (pixel == *uniform)
                        continue;
                    std::fill(line + span.begin, line + span.end, pixel);
                }
                else
                {
                    for (int x = span.begin; x < span.end; ++x)
                        MetalRenderTarget::blend(line[x], colour);
                }
                drawnBegin = std::min(drawnBegin, span.begin);
                drawnEnd = std::max(drawnEnd, span.end);
            }
            target.markDrawn(y, drawnBegin, drawnEnd);
        }
    }

    // A strip's vertex pairs that share an x, side by side in window pixels:
    // pair p is vertices 2p (lowerY) and 2p + 1 (upperY).
    struct VertexPairs
    {
        std::vector<float> x, lowerY, upperY;

        void resize(std::size_t n)
        {
            x.resize(n);
            lowerY.resize(n);
            upperY.resize(n);
        }
        std::size_t size() const noexcept { return x.size(); }
    };

    static VertexPairs& pairScratch()
    {
        static thread_local VertexPairs pairs;
        return pairs;
    }

    // A strip whose vertex pairs share an x: each pair and the next bound a
    // column whose top and bottom edges are straight. A pixel column belongs
    // to the pair interval that holds its centre, so no pixel is drawn twice.
    static bool drawColumnStrip(const std::vector<WindowVertex>& v, const Resources& resources,
                                MetalRenderTarget& target)
    {
        if (v.size() < 4 || v.size() % 2 != 0)
            return false;
        for (std::size_t k = 0; k < v.size(); k += 2)
            if (v[k].x != v[k + 1].x)
                return false;
        auto& pairs = pairScratch();
        pairs.resize(v.size() / 2);
        for (std::size_t p = 0; p < pairs.size(); ++p)
        {
            pairs.x[p] = v[2 * p].x;
            pairs.lowerY[p] = v[2 * p].y;
            pairs.upperY[p] = v[2 * p + 1].y;
        }
        drawColumnPairs(pairs, resources, target);
        return true;
    }

    static void drawColumnPairs(const VertexPairs& pairs, const Resources& resources, MetalRenderTarget& target)
    {
        const int width = target.getWidth();
        const int height = target.getHeight();
        const std::size_t n = pairs.size();
        const float* px = pairs.x.data();
        const float* lowerY = pairs.lowerY.data();
        const float* upperY = pairs.upperY.data();
        // A shader whose colour depends on the pixel row alone is evaluated
        // once per row; over a still uniform target, where no pixel column
        // is claimed twice, the laid-over pixel is computed once per row as well.
        const auto uniform = target.uniformValue();
        const auto& rowPixels = rowScratch();
        // Pixels of a column strip are laid over once, unless two intervals
        // claim a column: short chains do.
        if constexpr (colourDependsOnRowOnly)
            fillRowColours(resources, target, 3);

        // Each pixel column's rows, from the pair interval that holds its centre.
        // With the pairs' first column centres at or right of them found
        // beforehand (pairCentres), an interval that holds no column centre,
        // as most do where a curve's points lie closer than a pixel, is
        // passed over without a division.
        const auto eachColumn = [&](auto&& column, const std::int32_t* pairCentres)
        {
            for (std::size_t p = 0; p + 1 < n; ++p)
            {
#if defined(__SSE2__)
                // Four intervals at a time while none holds a column centre.
                if (pairCentres != nullptr)
                    while (p + 5 < n &&
                           _mm_movemask_epi8(_mm_cmpeq_epi32(
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairCentres + p)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairCentres + p + 1)))) == 0xffff)
                        p += 4;
#endif
                // Lower and upper vertex of this pair (a) and the next (b).
                std::size_t a = p, b = p + 1;
                const bool swapped = px[b] < px[a];
                if (swapped)
                    std::swap(a, b);
                int first = 0, end = 0;
                if (pairCentres != nullptr)
                {
                    const std::int32_t here = pairCentres[p], next = pairCentres[p + 1];
                    first = std::max(0, swapped ? next : here);
                    end = std::min(width, swapped ? here : next);
                }
                else
                {
                    std::tie(first, end) = centresIn(px[a], px[b], width);
                }
                if (first >= end)
                    continue;
                const float span = px[b] - px[a];
                for (int x = first; x < end; ++x)
                {
                    const float t = (static_cast<float>(x) + 0.5f - px[a]) / span;
                    const float y0 = lowerY[a] + (lowerY[b] - lowerY[a]) * t;
                    const float y1 = upperY[a] + (upperY[b] - upperY[a]) * t;
                    const auto [top, bottom] = centresIn(std::min(y0, y1), std::max(y0, y1), height);
                    column(x, top, bottom);
                }
            }
        };

        if constexpr (colourDependsOnRowOnly)
        {
            if (uniform.has_value())
            {
                auto& pairCentres = columnScratch(2);
                pairCentres.resize(n);
                firstCentresAtOrAfter(px, n, width, pairCentres.data());
                if (fillColumnsByRows(
                        [&](auto&& column) { eachColumn(column, pairCentres.data()); }, target))
                {
                    MetalRasterPaths::note(MetalRasterPath::columnStripByRows);
                    return;
                }
            }
        }

        MetalRasterPaths::note(MetalRasterPath::columnStripByColumns);
        static const Varyings none{};
        eachColumn(
            [&](int x, int top, int bottom)
            {
                target.markColumnDrawn(x, top, bottom);
                for (int y = top; y < bottom; ++y)
                {
                    if constexpr (colourDependsOnRowOnly)
                        rowPixels[static_cast<std::size_t>(y)].blendInto(target.line(y)[x]);
                    else
                    {
                        shade(x, y, none, resources, target.line(y));
                    }
                }
            },
            nullptr);
    }

    // values[k]'s first pixel index whose centre lies at or beyond it
    // (firstCentreAtOrAfter), four at a time where it can.
    static void firstCentresAtOrAfter(const float* values, std::size_t n, int limit, std::int32_t* centres) noexcept
    {
        std::size_t k = 0;
#if defined(__SSE2__)
        // The same arithmetic: max(v, -1) is -1 for not-a-number, as
        // std::max(-1, v) is.
        const __m128 half = _mm_set1_ps(0.5f);
        const __m128 minusOne = _mm_set1_ps(-1.0f);
        const __m128 beyond = _mm_set1_ps(static_cast<float>(limit) + 1.0f);
        for (; k + 4 <= n; k += 4)
        {
            const __m128 clamped =
                _mm_min_ps(_mm_max_ps(_mm_sub_ps(_mm_loadu_ps(values + k), half), minusOne), beyond);
            const __m128i truncated = _mm_cvttps_epi32(clamped);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(centres + k),
                             _mm_sub_epi32(truncated, _mm_castps_si128(
                                                          _mm_cmplt_ps(_mm_cvtepi32_ps(truncated), clamped))));
        }
#endif
        for (; k < n; ++k)
            centres[k] = firstCentreAtOrAfter(values[k], limit);
    }

    // Over a uniform target, with one colour per row: the columns' rows are
    // gathered first, then written row by row, which keeps the stores in
    // order in memory. A pixel column that two intervals claim (a curve that
    // turns back on itself) is left to the column-by-column pass: false.
    template <typename EachColumn>
    static bool fillColumnsByRows(const EachColumn& eachColumn, MetalRenderTarget& target)
    {
        const int width = target.getWidth();
        auto& tops = columnScratch(0);
        auto& bottoms = columnScratch(1);
        tops.assign(static_cast<std::size_t>(width), 0);
        bottoms.assign(static_cast<std::size_t>(width), 0);
        bool claimedTwice = false;
        int firstRow = target.getHeight(), endRow = 0;
        // Rows that every claimed column holds, and which columns are claimed.
        int fullFrom = 0, fullEnd = target.getHeight();
        int firstColumn = width, endColumn = 0, claimed = 0;
        eachColumn(
            [&](int x, int top, int bottom)
            {
                if (top >= bottom)
                    return;
                const auto n = static_cast<std::size_t>(x);
                claimedTwice = claimedTwice || tops[n] < bottoms[n];
                tops[n] = top;
                bottoms[n] = bottom;
                firstRow = std::min(firstRow, top);
                endRow = std::max(endRow, bottom);
                fullFrom = std::max(fullFrom, top);
                fullEnd = std::min(fullEnd, bottom);
                firstColumn = std::min(firstColumn, x);
                endColumn = std::max(endColumn, x + 1);
                ++claimed;
            });
        if (claimedTwice)
            return false;
        // Where the claimed columns lie side by side, a row that all of them
        // hold is one run.
        if (claimed == 0 || claimed != endColumn - firstColumn)
            fullEnd = fullFrom;

        const auto& rows = rowScratch();
        for (int y = firstRow; y < endRow; ++y)
        {
            const auto pixel = rows[static_cast<std::size_t>(y)].pixel();
            if (y >= fullFrom && y < fullEnd)
                std::fill(target.line(y) + firstColumn, target.line(y) + endColumn, pixel);
            else
                fillRowOfColumns(target.line(y), tops.data(), bottoms.data(), width, y, pixel);
        }
        for (int x = 0; x < width; ++x)
            target.markColumnDrawn(x, tops[static_cast<std::size_t>(x)],
                                   bottoms[static_cast<std::size_t>(x)]);
        return true;
    }

    // Row y's pixels of the columns whose rows [top, bottom) hold it. Written
    // as a store of every pixel over distinct arrays, so that it runs in
    // vector registers.
    static void fillRowOfColumns(std::uint32_t* __restrict line, const std::int32_t* __restrict tops,
                                 const std::int32_t* __restrict bottoms, int width, std::int32_t y,
                                 std::uint32_t pixel) noexcept
    {
        const auto wide = static_cast<int>(
            MetalWideRows::fillRowOfColumns(line, tops, bottoms, static_cast<std::size_t>(width), y, pixel));
        for (int x = wide; x < width; ++x)
        {
            const bool inside = (tops[x] <= y) & (y < bottoms[x]);
            line[x] = inside ? pixel : line[x];
        }
    }

    static std::vector<std::int32_t>& columnScratch(int which)
    {
        static thread_local std::array<std::vector<std::int32_t>, 3> columns;
        return columns[static_cast<std::size_t>(which)];
    }

    struct RowPixel
    {
        Float4 colour;
        // chain[0] is the value most pixels hold before the colour is laid
        // over them, chain[i + 1] the colour laid over chain[i]; the chain
        // ends where laying the colour over changes nothing any more, or at
        // its last entry.
        static constexpr int maxChain = 8;
        std::array<std::uint32_t, maxChain> chain{};
        int length = 0;
        bool settles = false;

        // The colour laid over chain[0].
        std::uint32_t pixel() const noexcept { return chain[1]; }

        void blendInto(std::uint32_t& destination) const noexcept { blendInto(destination, 1); }

        // The colour laid over a pixel `times` times: looked up for a pixel
        // whose value lies on the chain, worked out otherwise.
        void blendInto(std::uint32_t& destination, int times) const noexcept
        {
            for (int i = 0; i < length; ++i)
            {
                if (destination != chain[static_cast<std::size_t>(i)])
                    continue;
                const int after = i + times;
                if (after < length || settles)
                {
                    destination = chain[static_cast<std::size_t>(std::min(after, length - 1))];
                    return;
                }
                destination = chain[static_cast<std::size_t>(length - 1)];
                times = after - (length - 1);
                break;
            }
            for (; times > 0; --times)
                MetalRenderTarget::blend(destination, colour);
        }
    };

    // Each row's colour, and that colour laid over the target's uniform value
    // again and again, up to `chain` entries.
    static void fillRowColours(const Resources& resources, const MetalRenderTarget& target,
                               int chain = RowPixel::maxChain)
    {
        const auto uniform = target.uniformValue();
        auto& rows = rowScratch();
        rows.resize(static_cast<std::size_t>(target.getHeight()));
        for (int y = 0; y < target.getHeight(); ++y)
        {
            FragmentIn in;
            in.position = {0.5f, static_cast<float>(y) + 0.5f};
            auto& row = rows[static_cast<std::size_t>(y)];
            row.colour = Shader::fragment(in, resources);
            row.chain[0] = uniform.value_or(0u);
            row.length = 1;
            row.settles = false;
            while (row.length < std::clamp(chain, 2, RowPixel::maxChain))
            {
                auto next = row.chain[static_cast<std::size_t>(row.length - 1)];
                MetalRenderTarget::blend(next, row.colour);
                if (next == row.chain[static_cast<std::size_t>(row.length - 1)] && row.length >= 2)
                {
                    row.settles = true;
                    break;
                }
                row.chain[static_cast<std::size_t>(row.length++)] = next;
            }
        }
    }

    static std::vector<RowPixel>& rowScratch()
    {
        static thread_local std::vector<RowPixel> rows;
        return rows;
    }

    static void drawTriangle(const WindowVertex& a, const WindowVertex& b, const WindowVertex& c,
                             const Resources& resources, MetalRenderTarget& target)
    {
        const auto edge = [](const WindowVertex& p, const WindowVertex& q, float x, float y)
        { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
        const float area = edge(a, b, c.x, c.y);
        if (area == 0.0f || !std::isfinite(area))
            return;
        const float sign = area > 0.0f ? 1.0f : -1.0f;
        const auto [x0, x1] =
            centresIn(std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}) + 1.0f, target.getWidth());
        const auto [y0, y1] =
            centresIn(std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y}) + 1.0f, target.getHeight());
        // Pixels on a shared edge go to one triangle only: the one on the edge's
        // inner side when the edge runs one way.
        const auto owns = [sign](float e, const WindowVertex& p, const WindowVertex& q)
        {
            if (e * sign > 0.0f)
                return true;
            if (e != 0.0f)
                return false;
            const float dx = (q.x - p.x) * sign, dy = (q.y - p.y) * sign;
            return dy < 0.0f || (dy == 0.0f && dx > 0.0f);
        };
        for (int y = y0; y < y1; ++y)
        {
            auto* line = target.line(y);
            const float cy = static_cast<float>(y) + 0.5f;
            for (int x = x0; x < x1; ++x)
            {
                const float cx = static_cast<float>(x) + 0.5f;
                const float wa = edge(b, c, cx, cy);
                const float wb = edge(c, a, cx, cy);
                const float wc = edge(a, b, cx, cy);
                if (!owns(wa, b, c) || !owns(wb, c, a) || !owns(wc, a, b))
                    continue;
                target.markDrawn(y, x, x + 1);
                Varyings values{};
                for (int i = 0; i < numVaryings; ++i)
                {
                    const auto n = static_cast<std::size_t>(i);
                    values[n] = (a.varyings[n] * wa + b.varyings[n] * wb + c.varyings[n] * wc) / area;
                }
                shade(x, y, values, resources, line);
            }
        }
    }

    // The pixels of the segment from `from` to `to`: one per step along the
    // longer axis (alongX, or down the rows), at the indices first ... end - 1
    // whose centres the segment spans. Each goes to pixel(x, y, t), t the
    // fraction of the way to `to`.
    template <typename Pixel>
    static void linePixels(const WindowVertex& from, const WindowVertex& to, bool alongX, int first, int end,
                           const MetalRenderTarget& target, Pixel&& pixel)
    {
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        const float start = alongX ? from.x : from.y;
        const float delta = alongX ? dx : dy;
        const int across = alongX ? target.getHeight() : target.getWidth();
        for (int i = first; i < end; ++i)
        {
            const float t = (static_cast<float>(i) + 0.5f - start) / delta;
            const float other = (alongX ? from.y + dy * t : from.x + dx * t);
            // The pixel that holds the point; a point on the far edge of the
            // view belongs to the last pixel, as one on the near edge to the
            // first, so that a curve lying along either edge shows.
            if (!(other >= 0.0f && other <= static_cast<float>(across)))
                continue;
            const int j = std::min(static_cast<int>(other), across - 1);
            pixel(alongX ? i : j, alongX ? j : i, t);
        }
    }

    // One pixel per step along the longer axis, half-open at the far end so a
    // strip draws no vertex twice.
    static void drawLine(const WindowVertex& from, const WindowVertex& to, const Resources& resources,
                         MetalRenderTarget& target)
    {
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        if (!std::isfinite(dx) || !std::isfinite(dy))
            return;
        const bool alongX = std::abs(dx) >= std::abs(dy);
        const float start = alongX ? from.x : from.y;
        const float finish = alongX ? to.x : to.y;
        if (start == finish)
            return;
        const auto [first, end] = centresIn(std::min(start, finish), std::max(start, finish),
                                            alongX ? target.getWidth() : target.getHeight());
        linePixels(from, to, alongX, first, end, target,
                   [&](int x, int y, float t)
                   {
                       target.markDrawn(y, x, x + 1);
                       shade(x, y, lerp(from.varyings, to.varyings, t), resources, target.line(y));
                   });
    }

    // A line strip whose colour depends on the row alone, drawn by its
    // structure to exactly what drawLine draws segment by segment:
    // - a strip whose vertices come in equal pairs (a curve's two vertices at
    //   each of its points) draws what the strip of one of each pair draws,
    //   since the segments within the pairs have no length;
    // - each point's first column and row centre at or beyond it are found
    //   once, four points at a time, and so is which segments span a pixel
    //   centre along their longer axis: where a curve's points lie closer
    //   than a pixel, most span none and draw nothing;
    // - a steep segment that lies well inside one pixel column draws one pixel
    //   in each row it spans, all in that column: such segments, one after
    //   another in a column, are counted per row, and each row's pixel is laid
    //   over as often as they cross it once the run of them ends.
    static void drawLineStripByRowColours(const std::vector<WindowVertex>& v, const Resources& resources,
                                          MetalRenderTarget& target)
    {
        auto& line = lineScratch();
        line.take(v);
        drawLinePoints(line, resources, target);
    }

    static void drawLinePoints(LinePoints& line, const Resources& resources, MetalRenderTarget& target)
    {
        fillRowColours(resources, target);
        const int width = target.getWidth();
        const int height = target.getHeight();
        line.classify(width, height);
        const std::size_t n = line.x.size();
        const RowPixel* rowPixels = rowScratch().data();

        // The run: its column, and per row how many more of its segments
        // start crossing the row than end (summed from the run's top).
        auto& crossings = line.crossings;
        crossings.assign(static_cast<std::size_t>(height) + 1, 0);
        int runColumn = -1, runTop = height, runBottom = 0;
        bool laidRuns = false;
        const auto endRun = [&]
        {
            if (runColumn < 0)
                return;
            int times = 0;
            for (int y = runTop; y < runBottom; ++y)
            {
                times += crossings[static_cast<std::size_t>(y)];
                crossings[static_cast<std::size_t>(y)] = 0;
                if (times > 0)
                    rowPixels[static_cast<std::size_t>(y)].blendInto(target.line(y)[runColumn], times);
            }
            crossings[static_cast<std::size_t>(runBottom)] = 0;
            target.markColumnDrawn(runColumn, runTop, runBottom);
            laidRuns = true;
            runColumn = -1;
            runTop = height;
            runBottom = 0;
        };

        for (std::size_t k = 0; k + 1 < n; ++k)
        {
            const auto kind = line.kinds[k];
            if (kind == LinePoints::drawsNothing)
                continue;
            if (kind == LinePoints::crossesRowsInOneColumn)
            {
                const std::int32_t from = line.rows[k], to = line.rows[k + 1];
                const int first = std::max(0, std::min(from, to));
                const int end = std::min(height, std::max(from, to));
                if (first >= end)
                    continue;
                if (line.cells[k] != runColumn)
                {
                    endRun();
                    runColumn = line.cells[k];
                }
                ++crossings[static_cast<std::size_t>(first)];
                --crossings[static_cast<std::size_t>(end)];
                runTop = std::min(runTop, first);
                runBottom = std::max(runBottom, end);
                continue;
            }
            const WindowVertex a{line.x[k], line.y[k], {}};
            const WindowVertex b{line.x[k + 1], line.y[k + 1], {}};
            const bool alongX = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
            const std::int32_t from = alongX ? line.columns[k] : line.rows[k];
            const std::int32_t to = alongX ? line.columns[k + 1] : line.rows[k + 1];
            const int first = std::max(0, std::min(from, to));
            const int end = std::min(alongX ? width : height, std::max(from, to));
            // The segment's pixels mark the drawn area once, as one box.
            int left = width, right = 0, top = height, bottom = 0;
            linePixels(a, b, alongX, first, end, target,
                       [&](int x, int y, float)
                       {
                           left = std::min(left, x);
                           right = std::max(right, x + 1);
                           top = std::min(top, y);
                           bottom = std::max(bottom, y + 1);
                           rowPixels[static_cast<std::size_t>(y)].blendInto(target.line(y)[x]);
                       });
            target.markBoxDrawn(left, right, top, bottom);
        }
        endRun();
        if (laidRuns)
            MetalRasterPaths::note(MetalRasterPath::lineColumnRuns);
    }

    // A line strip's points side by side, and what each segment draws.
    struct LinePoints
    {
        static constexpr std::uint8_t drawsNothing = 0;
        // Steep, well inside one column: one pixel per row it spans, there.
        static constexpr std::uint8_t crossesRowsInOneColumn = 1;
        static constexpr std::uint8_t drawsPixels = 2;

        std::vector<float> x, y;
        // Per point: the first column and row centre at or beyond it
        // (firstCentreAtOrAfter), and the column that holds it well inside
        // (more than 1/64 from either edge, so that no rounding of a point
        // between two such points leaves the column), or -1.
        std::vector<std::int32_t> columns, rows, cells;
        // Per segment, from point k to k + 1.
        std::vector<std::uint8_t> kinds;
        std::vector<std::int32_t> crossings;

        static constexpr float room = 1.0f / 64.0f;

        // The strip's points: one of each pair where its vertices come in
        // equal pairs.
        void take(const std::vector<WindowVertex>& v)
        {
            bool paired = v.size() % 2 == 0;
            for (std::size_t k = 0; paired && k < v.size(); k += 2)
                paired = v[k].x == v[k + 1].x && v[k].y == v[k + 1].y;
            const std::size_t step = paired ? 2 : 1;
            x.resize(v.size() / step);
            y.resize(v.size() / step);
            for (std::size_t p = 0; p < x.size(); ++p)
            {
                x[p] = v[p * step].x;
                y[p] = v[p * step].y;
            }
        }

        void classify(int width, int height)
        {
            const std::size_t n = x.size();
            columns.resize(n);
            rows.resize(n);
            cells.resize(n);
            kinds.assign(n, drawsNothing);
            // Beyond this a float's steps are too coarse for the room.
            const bool cellsKnown = width <= (1 << 16);
            std::size_t k = 0;
#if defined(__SSE2__)
            // Four points at a time, the same arithmetic: max(v, -1) is -1 for
            // not-a-number, as std::max(-1, v) is.
            const __m128 minusOne = _mm_set1_ps(-1.0f);
            const __m128i allOnes = _mm_set1_epi32(-1);
            const __m128 right = _mm_set1_ps(static_cast<float>(width));
            const __m128i widthInt = _mm_set1_epi32(width);
            for (; k + 4 <= n; k += 4)
            {
                const __m128 px = _mm_loadu_ps(x.data() + k);
                const __m128 clamped = _mm_min_ps(_mm_max_ps(px, minusOne), right);
                const __m128i column = _mm_cvttps_epi32(clamped);
                const __m128 within = _mm_sub_ps(clamped, _mm_cvtepi32_ps(column));
                const __m128i well = _mm_and_si128(
                    _mm_and_si128(_mm_castps_si128(_mm_cmpge_ps(clamped, _mm_setzero_ps())),
                                  _mm_cmplt_epi32(column, widthInt)),
                    _mm_castps_si128(_mm_and_ps(_mm_cmpge_ps(within, _mm_set1_ps(room)),
                                                _mm_cmple_ps(within, _mm_set1_ps(1.0f - room)))));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(cells.data() + k),
                                 _mm_or_si128(column, _mm_andnot_si128(well, allOnes)));
            }
#endif
            for (; k < n; ++k)
            {
                // std::max(-1, x) is -1 for not-a-number.
                const float clamped = std::min(std::max(-1.0f, x[k]), static_cast<float>(width));
                const int column = static_cast<int>(clamped);
                const float within = clamped - static_cast<float>(column);
                const bool well = clamped >= 0.0f && column < width && within >= room && within <= 1.0f - room;
                cells[k] = well ? column : -1;
            }
            if (!cellsKnown)
                std::fill(cells.begin(), cells.end(), -1);
            firstCentresAtOrAfter(x.data(), n, width, columns.data());
            firstCentresAtOrAfter(y.data(), n, height, rows.data());

            // A segment draws where it spans a pixel centre along its longer
            // axis; steep ones between two points well inside one column
            // draw only there.
            k = 0;
#if defined(__SSE2__)
            const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
            const __m128 infinity = _mm_set1_ps(std::numeric_limits<float>::infinity());
            for (; k + 5 <= n; k += 4)
            {
                const __m128 dx = _mm_sub_ps(_mm_loadu_ps(x.data() + k + 1), _mm_loadu_ps(x.data() + k));
                const __m128 dy = _mm_sub_ps(_mm_loadu_ps(y.data() + k + 1), _mm_loadu_ps(y.data() + k));
                const __m128 sizeX = _mm_and_ps(dx, magnitude), sizeY = _mm_and_ps(dy, magnitude);
                const __m128i finite = _mm_castps_si128(
                    _mm_and_ps(_mm_cmplt_ps(sizeX, infinity), _mm_cmplt_ps(sizeY, infinity)));
                const __m128i alongX = _mm_castps_si128(_mm_cmpge_ps(sizeX, sizeY));
                const auto same = [k](const std::vector<std::int32_t>& values)
                {
                    return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values.data() + k)),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(values.data() + k + 1)));
                };
                const __m128i noCentre =
                    _mm_or_si128(_mm_and_si128(alongX, same(columns)), _mm_andnot_si128(alongX, same(rows)));
                const __m128i draws = _mm_andnot_si128(noCentre, finite);
                const __m128i inOneCell = _mm_and_si128(
                    same(cells),
                    _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells.data() + k)), allOnes));
                const __m128i inColumn = _mm_and_si128(draws, _mm_andnot_si128(alongX, inOneCell));
                const int columnBits = _mm_movemask_ps(_mm_castsi128_ps(inColumn));
                const int drawBits = _mm_movemask_ps(_mm_castsi128_ps(draws));
                for (int i = 0; i < 4; ++i)
                    if ((drawBits >> i) & 1)
                        kinds[k + static_cast<std::size_t>(i)] =
                            ((columnBits >> i) & 1) ? crossesRowsInOneColumn : drawsPixels;
            }
#endif
            for (; k + 1 < n; ++k)
            {
                const float dx = x[k + 1] - x[k];
                const float dy = y[k + 1] - y[k];
                if (!std::isfinite(dx) || !std::isfinite(dy))
                    continue;
                const bool alongX = std::abs(dx) >= std::abs(dy);
                const bool noCentre = alongX ? columns[k] == columns[k + 1] : rows[k] == rows[k + 1];
                if (noCentre)
                    continue;
                kinds[k] = !alongX && cells[k] >= 0 && cells[k] == cells[k + 1] ? crossesRowsInOneColumn
                                                                                 : drawsPixels;
            }
        }
    };

    static LinePoints& lineScratch()
    {
        static thread_local LinePoints points;
        return points;
    }
};

} // namespace QuarnUI
