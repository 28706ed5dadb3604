#include "QuarnUI/Metal/RenderTestHelpers.h"
#include "QuarnUI/Sources/Metal/MetalRenderCommandBufferFactory.h"
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterCoordinator.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerCoordinator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The meter and the spectrum name what their pictures depend on (runs of one
// colour along a row, a colour per row, a whole draw's vertices at once), and
// the rasteriser takes shortcuts on it. Each picture must be exactly the one
// the plain per-vertex, per-pixel rasteriser draws from the same buffers.
namespace
{

using namespace QuarnUI;
using QuarnUI::test::renderOnce;

// The shader's entry points alone, without any hint.
template <typename S> struct WithoutHints
{
    static constexpr const char* vertexFunctionName = S::vertexFunctionName;
    static constexpr const char* fragmentFunctionName = S::fragmentFunctionName;
    using VertexOut = typename S::VertexOut;
    using FragmentIn = typename S::FragmentIn;
    using FragmentResources = typename S::FragmentResources;

    static VertexOut vertex(std::uint32_t k, const MetalResourceBindings& buffers)
    {
        return S::vertex(k, buffers);
    }
    static FragmentResources fragmentResources(const MetalResourceBindings& buffers)
    {
        return S::fragmentResources(buffers);
    }
    static Float4 fragment(const FragmentIn& in, const FragmentResources& r) { return S::fragment(in, r); }
};

// Both pictures, byte for byte.
void expectSamePicture(const juce::Image& shortcut, const juce::Image& plain, const std::string& what)
{
    EXPECT_EQ(test::differingPixels(shortcut, plain), 0) << what;
}

TEST(StructuralRaster, MeterRunsDrawWhatEveryPixelWouldDraw)
{
    using LevelMeter::Coordinator;
    struct Case
    {
        int channels, w, h;
    };
    for (const auto& c : {Case{1, 31, 40}, Case{2, 137, 91}, Case{12, 500, 600}, Case{7, 250, 350}})
    {
        auto buffers = std::make_shared<LevelMeter::RenderResourceBuffers>(
            c.channels, Coordinator::negativeAreaGradient(), Coordinator::positiveAreaGradient());
        std::vector<float> peaks, rms, holds;
        for (int i = 0; i < c.channels; ++i)
        {
            // Bars from empty to full, some above the zero-dB line, holds on a pixel edge or not.
            peaks.push_back(static_cast<float>(i) / static_cast<float>(c.channels));
            rms.push_back(0.3f +
                          0.6f * static_cast<float>((i * 5) % c.channels) / static_cast<float>(c.channels));
            holds.push_back(static_cast<float>(i % 3) * 0.25f);
        }
        buffers->peakHeightsBuffer.update(peaks);
        buffers->rmsHeightsBuffer.update(rms);
        buffers->peakHoldHeightsBuffer.update(holds);
        expectSamePicture(
            renderOnce<LevelMeter::Shader>(c.w, c.h, buffers, MetalPrimitiveType::triangleStrip, 4),
            renderOnce<WithoutHints<LevelMeter::Shader>>(c.w, c.h, buffers, MetalPrimitiveType::triangleStrip, 4),
            std::to_string(c.channels) + " channels");
    }
}

TEST(StructuralRaster, SpectrumRowsAndBatchedVerticesDrawWhatThePlainPassDraws)
{
    using SpectrumAnalyzer::Coordinator;
    constexpr std::int64_t bins = 1025;
    // Positions as the path computes them, heights of a rippled slope that
    // leaves the plot at both ends.
    std::vector<float> x(bins), y(bins);
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        const float f = static_cast<float>(i) * 24000.0f / static_cast<float>(bins - 1);
        x[i] = std::clamp(std::log10(std::max(f, 10.0f) / 10.0f) / 3.30103f, 0.0f, 1.0f);
        y[i] = std::clamp(0.1f + 0.8f * static_cast<float>(i) / static_cast<float>(bins) +
                              0.15f * std::sin(0.05f * static_cast<float>(i)),
                          0.0f, 1.0f);
    }
    // A curve that turns back on itself over one stretch.
    auto turning = x;
    std::swap(turning[300], turning[303]);
    // A noisy spectrum: every bin up or down by some rows, so that where many
    // points share a pixel column the line crosses its rows again and again.
    std::vector<float> noisy(bins);
    for (std::size_t i = 0; i < noisy.size(); ++i)
        noisy[i] = std::clamp(0.3f + 0.5f * static_cast<float>(i) / static_cast<float>(bins) +
                                  0.04f * std::sin(0.7f * static_cast<float>(i)),
                              0.0f, 1.0f);

    struct Case
    {
        const char* what;
        SpectrumAnalyzerDrawMode mode;
        const std::vector<float>* xs;
        const std::vector<float>* ys;
        int w, h;
    };
    const Case cases[] = {
        {"fill", SpectrumAnalyzerDrawMode::fill, &x, &y, 300, 200},
        {"line", SpectrumAnalyzerDrawMode::line, &x, &y, 300, 200},
        {"fill, large", SpectrumAnalyzerDrawMode::fill, &x, &y, 1000, 600},
        {"fill turning back", SpectrumAnalyzerDrawMode::fill, &turning, &y, 1000, 600},
        {"line turning back", SpectrumAnalyzerDrawMode::line, &turning, &y, 1000, 600},
        {"fill, noisy", SpectrumAnalyzerDrawMode::fill, &x, &noisy, 1000, 600},
        {"line, noisy", SpectrumAnalyzerDrawMode::line, &x, &noisy, 1000, 600},
    };
    for (const auto& c : cases)
    {
        auto buffers = std::make_shared<SpectrumAnalyzer::RenderResourceBuffers>(
            MetalGlobals::device(), bins, SpectrumAnalyzer::defaultGradient(),
            Coordinator::pathSubdivisionLevel, c.mode);
        buffers->xPositionBuffer.update(*c.xs);
        buffers->yPositionBuffer.update(*c.ys);
        buffers->resolutionBuffer.update(
            std::vector<float>{static_cast<float>(c.w), static_cast<float>(c.h)});
        const auto type = c.mode == SpectrumAnalyzerDrawMode::fill ? MetalPrimitiveType::triangleStrip
                                                                   : MetalPrimitiveType::lineStrip;
        const auto vertices = Coordinator::numVerticesFor(bins);
        expectSamePicture(renderOnce<SpectrumAnalyzer::Shader>(c.w, c.h, buffers, type, vertices),
                          renderOnce<WithoutHints<SpectrumAnalyzer::Shader>>(c.w, c.h, buffers, type, vertices),
                          c.what);
    }
}

TEST(StructuralRaster, BatchedSpectrumVerticesAreTheVertexFunctionsOwn)
{
    using SpectrumAnalyzer::Shader;
    const std::vector<float> x{0.0f, 0.1f, 0.35f, 0.7f, 1.0f}, y{0.2f, 0.9f, 0.4f, 1.0f, 0.0f};
    for (const auto mode : {SpectrumAnalyzerDrawMode::fill, SpectrumAnalyzerDrawMode::line})
    {
        auto buffers = std::make_shared<SpectrumAnalyzer::RenderResourceBuffers>(
            MetalGlobals::device(), 5, SpectrumAnalyzer::defaultGradient(), 8, mode);
        buffers->xPositionBuffer.update(x);
        buffers->yPositionBuffer.update(y);
        MetalResourceBindings bindings;
        int index = 0;
        for (auto& buffer : buffers->buffersToVertexShader())
            bindings.vertexBuffers[static_cast<std::size_t>(index++)] = {buffer, 0};
        // From the start, from an odd vertex, and past the last point.
        for (const auto& [first, count] : {std::pair<std::uint32_t, std::int64_t>{0, 66}, {3, 20}, {60, 9}})
        {
            std::vector<Shader::VertexOut> batch(static_cast<std::size_t>(count));
            Shader::vertices(first, count, bindings, batch.data());
            for (std::int64_t k = 0; k < count; ++k)
                EXPECT_EQ(batch[static_cast<std::size_t>(k)].position,
                          Shader::vertex(first + static_cast<std::uint32_t>(k), bindings).position)
                    << "vertex " << first + k;
        }
    }
}

} // namespace
