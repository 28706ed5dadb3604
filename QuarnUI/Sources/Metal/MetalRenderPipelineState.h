/*
 * Holds a shader kind's two entry-point names and a plain function pointer that rasterises. draw
 * forwards each of its arguments to that pointer unchanged, so the state keeps no per-draw data
 * and is read-only after construction.
 */
#pragma once

#include "QuarnUI/Sources/Metal/MetalRenderTarget.h"
#include "QuarnUI/Sources/Metal/MetalResourceBindings.h"
#include "QuarnUI/Sources/Metal/MetalTypes.h"

#include <cstdint>
#include <string>

namespace QuarnUI
{

// A shader kind made ready to draw: its two entry points, bound into one
// rasterising function, with blending by source alpha.
class MetalRenderPipelineState
{
public:
    using DrawFunction = void (*)(const MetalResourceBindings&, MetalPrimitiveType, std::int64_t vertexStart,
                                  std::int64_t vertexCount, MetalRenderTarget&);

    MetalRenderPipelineState(std::string vertexFunctionName, std::string fragmentFunctionName,
                             DrawFunction rasterise)
        : vertexName(std::move(vertexFunctionName)), fragmentName(std::move(fragmentFunctionName)),
          drawFunction(rasterise)
    {
    }

    const std::string& vertexFunctionName() const noexcept { return vertexName; }
    const std::string& fragmentFunctionName() const noexcept { return fragmentName; }

    void draw(const MetalResourceBindings& buffers, MetalPrimitiveType type, std::int64_t vertexStart,
              std::int64_t vertexCount, MetalRenderTarget& target) const
    {
        // drawFunction must be non-null, and createState ensures this by passing a rasteriser's
        // draw.
        drawFunction(buffers, type, vertexStart, vertexCount, target);
    }

private:
    // Kept only for the accessors; drawing goes through drawFunction.
    std::string vertexName;
    std::string fragmentName;
    DrawFunction drawFunction;
};

} // namespace QuarnUI
