#pragma once

#include "QuarnUI/Sources/Metal/MetalRenderTarget.h"
#include "QuarnUI/Sources/Metal/MetalResourceBindings.h"
#include "QuarnUI/Sources/Metal/MetalTypes.h"
#include "QuarnUI/Sources/Metal/ShaderDefinition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace QuarnUI
{

// Runs a shader's vertex function for every vertex of a draw, then fills the
// pixels whose centres the primitives cover, calling the fragment function per
// pixel. Three layouts that the renderers draw get a rasteriser of their own:
// a triangle strip over the whole view (four corner vertices), a triangle
// strip of vertical-edged columns (pairs of vertices sharing an x) and a line
// strip; any other triangle strip is drawn triangle by triangle.
template <ShaderDefinition Shader> class MetalRasteriser
{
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

        auto& vertices = scratch();
        vertices.resize(static_cast<std::size_t>(vertexCount));
        // Clip space to window pixels: y grows downwards on screen.
        const auto toWindow = [width, height](const VertexOut& out) -> WindowVertex
        {
            return {(out.position.x + 1.0f) * 0.5f * static_cast<float>(width),
                    (1.0f - out.position.y) * 0.5f * static_cast<float>(height), out.varyings};
        };
        if constexpr (hasBatchVertices)
        {
            auto& outputs = vertexScratch();
            outputs.resize(static_cast<std::size_t>(vertexCount));
            Shader::vertices(static_cast<std::uint32_t>(vertexStart), vertexCount, buffers, outputs.data());
            for (std::size_t k = 0; k < outputs.size(); ++k)
                vertices[k] = toWindow(outputs[k]);
        }
        else
        {
            for (std::int64_t k = 0; k < vertexCount; ++k)
                vertices[static_cast<std::size_t>(k)] =
                    toWindow(Shader::vertex(static_cast<std::uint32_t>(vertexStart + k), buffers));
        }

        const Resources resources = Shader::fragmentResources(buffers);
        const MetalRenderTarget::DrawScope drawing(target);
        if (type == MetalPrimitiveType::lineStrip)
        {
            if constexpr (colourDependsOnRowOnly)
                fillRowColours(resources, target);
            for (std::size_t k = 0; k + 1 < vertices.size(); ++k)
            {
                // A segment of no length draws nothing (both vertices of a
                // curve point lie on the curve).
                if (vertices[k].x == vertices[k + 1].x && vertices[k].y == vertices[k + 1].y)
                    continue;
                drawLine(vertices[k], vertices[k + 1], resources, target);
            }
            return;
        }

        if (drawFullViewQuad(vertices, resources, target))
            return;
        if constexpr (numVaryings == 0)
            if (drawColumnStrip(vertices, resources, target))
                return;
        for (std::size_t k = 0; k + 2 < vertices.size(); ++k)
            drawTriangle(vertices[k], vertices[k + 1], vertices[k + 2], resources, target);
    }

private:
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
    // anything above limit + 1 as limit + 1. No library call: this runs for
    // every segment of a 32 000-point curve.
    static int ceilWithin(float v, int limit) noexcept
    {
        if (!(v > -1.0f))
            return -1;
        if (v > static_cast<float>(limit) + 1.0f)
            return limit + 1;
        const int truncated = static_cast<int>(v);
        return truncated + (static_cast<float>(truncated) < v ? 1 : 0);
    }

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
                quadSpans(corners, constantAlongRows, resources, target);
                return true;
            }
        }

        // Values that do not change along a row, and a destination still all
        // one colour, are handed to the shader as constants of the row, so
        // whatever the shader computes from them alone is done once per row.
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

        const int width = target.getWidth();
        const int height = target.getHeight();
        // A shader whose colour depends on the pixel row alone is evaluated
        // once per row; over a still uniform target, where no pixel column
        // is claimed twice, the laid-over pixel is computed once per row as well.
        const auto uniform = target.uniformValue();
        const auto& rowPixels = rowScratch();
        if constexpr (colourDependsOnRowOnly)
            fillRowColours(resources, target);

        // Each pixel column's rows, from the pair interval that holds its centre.
        const auto eachColumn = [&](auto&& column)
        {
            for (std::size_t k = 0; k + 3 < v.size(); k += 2)
            {
                const WindowVertex* a0 = &v[k];
                const WindowVertex* a1 = &v[k + 1];
                const WindowVertex* b0 = &v[k + 2];
                const WindowVertex* b1 = &v[k + 3];
                if (b0->x < a0->x)
                {
                    std::swap(a0, b0);
                    std::swap(a1, b1);
                }
                const auto [first, end] = centresIn(a0->x, b0->x, width);
                const float span = b0->x - a0->x;
                for (int x = first; x < end; ++x)
                {
                    const float t = (static_cast<float>(x) + 0.5f - a0->x) / span;
                    const float y0 = a0->y + (b0->y - a0->y) * t;
                    const float y1 = a1->y + (b1->y - a1->y) * t;
                    const auto [top, bottom] = centresIn(std::min(y0, y1), std::max(y0, y1), height);
                    column(x, top, bottom);
                }
            }
        };

        if constexpr (colourDependsOnRowOnly)
            if (uniform.has_value() && fillColumnsByRows(eachColumn, target))
                return true;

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
            });
        return true;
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
            });
        if (claimedTwice)
            return false;

        const auto& rows = rowScratch();
        for (int y = firstRow; y < endRow; ++y)
            fillRowOfColumns(target.line(y), tops.data(), bottoms.data(), width, y,
                             rows[static_cast<std::size_t>(y)].pixel);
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
        for (int x = 0; x < width; ++x)
        {
            const bool inside = (tops[x] <= y) & (y < bottoms[x]);
            line[x] = inside ? pixel : line[x];
        }
    }

    static std::vector<std::int32_t>& columnScratch(int which)
    {
        static thread_local std::array<std::vector<std::int32_t>, 2> columns;
        return columns[static_cast<std::size_t>(which)];
    }

    struct RowPixel
    {
        Float4 colour;
        // The colour laid over `under`.
        std::uint32_t pixel;
        std::uint32_t under;

        // The colour laid over a pixel: worked out once for the value most
        // pixels hold before it is laid over them.
        void blendInto(std::uint32_t& destination) const noexcept
        {
            if (destination == under)
                destination = pixel;
            else
                MetalRenderTarget::blend(destination, colour);
        }
    };

    // Each row's colour, and that colour laid over the target's uniform value.
    static void fillRowColours(const Resources& resources, const MetalRenderTarget& target)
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
            row.under = uniform.value_or(0u);
            row.pixel = row.under;
            MetalRenderTarget::blend(row.pixel, row.colour);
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
        const float delta = alongX ? dx : dy;
        if (delta == 0.0f)
            return;
        const int limit = alongX ? target.getWidth() : target.getHeight();
        const int across = alongX ? target.getHeight() : target.getWidth();
        const auto [first, end] =
            delta > 0.0f ? centresIn(start, start + delta, limit) : centresIn(start + delta, start, limit);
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
            const int x = alongX ? i : j;
            const int y = alongX ? j : i;
            target.markDrawn(y, x, x + 1);
            if constexpr (colourDependsOnRowOnly)
                rowScratch()[static_cast<std::size_t>(y)].blendInto(target.line(y)[x]);
            else
                shade(x, y, lerp(from.varyings, to.varyings, t), resources, target.line(y));
        }
    }
};

} // namespace QuarnUI
