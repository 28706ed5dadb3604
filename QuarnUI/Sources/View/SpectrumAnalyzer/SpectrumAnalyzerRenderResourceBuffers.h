/*
 * Holds the GPU buffers of one spectrum path for a bin count that is fixed at construction. These
 * are the per-bin positions, a vertex list, and single-value settings for subdivision level, draw
 * mode, gradient colours and resolution. They are handed out per shader stage through the two
 * overrides.
 */
#pragma once

#include "QuarnUI/Sources/Metal/MetalDevice.h"
#include "QuarnUI/Sources/Metal/MetalGradient.h"
#include "QuarnUI/Sources/Metal/MetalRenderResourceBuffers.h"
#include "QuarnUI/Sources/Metal/MetalResourceBuffer.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerDrawMode.h"

#include <cstdint>

namespace QuarnUI::SpectrumAnalyzer
{

// The path's buffers, made once per coordinator for one bin count.
class RenderResourceBuffers : public MetalRenderResourceBuffers
{
public:
    RenderResourceBuffers(const MetalDevice& device, std::int64_t binSize, const MetalGradient& gradient,
                          std::int64_t pathSubdivisionLevel, SpectrumAnalyzerDrawMode drawMode);

    std::vector<std::shared_ptr<MetalBuffer>> buffersToVertexShader() const override;
    std::vector<std::shared_ptr<MetalBuffer>> buffersToFragmentShader() const override;

    // A reference, not owned: the device must outlive these buffers.
    const MetalDevice& device;
    MetalResourceBuffer<float> vertexPositionBuffer;
    // binSize floats, plot fractions measured from the top; the shader negates them into device y.
    MetalResourceBuffer<float> yPositionBuffer;
    // binSize floats, plot fractions measured from the left.
    MetalResourceBuffer<float> xPositionBuffer;
    // One element holding L, the number of curve points per bin interval.
    MetalResourceBuffer<std::int64_t> subdivideLevelBuffer;
    MetalResourceBuffer<float> startColorBuffer;
    MetalResourceBuffer<float> endColorBuffer;
    MetalResourceBuffer<std::int64_t> drawModeBuffer;
    // Two floats; the fragment stage reads the second as the height its gradient spans.
    MetalResourceBuffer<float> resolutionBuffer;
};

} // namespace QuarnUI::SpectrumAnalyzer
