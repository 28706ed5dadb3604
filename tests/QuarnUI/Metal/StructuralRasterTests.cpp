#include "QuarnUI/Metal/RenderTestHelpers.h"
#include "QuarnUI/Sources/Metal/MetalRasteriser.h"
#include "QuarnUI/Sources/Metal/MetalRenderCommandBufferFactory.h"
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterCoordinator.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerCoordinator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

// The meter and the spectrum name what their pictures depend on (runs of one
// colour along a row, one colour per key within a row, a colour per row, a
// whole draw's vertices at once), and the rasteriser takes shortcuts on it.
// For each shortcut: the rasteriser finds the hint (checked when compiling: a
// hint whose signature drifts is no longer found), the picture is drawn the
// shortcut's way (counted), it holds the ink its data asks for, and it is
// exactly the picture the plain per-vertex, per-pixel rasteriser draws from
// the same buffers.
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

using MeterRaster = MetalRasteriser<LevelMeter::Shader>;
using SpectrumRaster = MetalRasteriser<SpectrumAnalyzer::Shader>;
static_assert(MeterRaster::hasSpanKey && MeterRaster::hasFragmentKey && MeterRaster::hasRowColourKey,
              "the meter's span, fragment and row colour keys are found");
static_assert(SpectrumRaster::colourDependsOnRowOnly && SpectrumRaster::hasBatchVertices &&
                  SpectrumRaster::hasVertexPairs,
              "the spectrum's row colour, batched vertices and vertex pairs are found");
template <typename S> constexpr bool hasNoHint =
    !MetalRasteriser<S>::hasSpanKey && !MetalRasteriser<S>::hasFragmentKey &&
    !MetalRasteriser<S>::hasRowColourKey && !MetalRasteriser<S>::colourDependsOnRowOnly &&
    !MetalRasteriser<S>::hasBatchVertices && !MetalRasteriser<S>::hasVertexPairs;
static_assert(hasNoHint<WithoutHints<LevelMeter::Shader>> && hasNoHint<WithoutHints<SpectrumAnalyzer::Shader>>,
              "the plain pictures come from the plain rasteriser");

// One picture, and how many draws took each way while it was drawn.
struct Drawn
{
    juce::Image picture;
    std::array<std::uint64_t, MetalRasterPaths::numPaths> paths{};

    std::uint64_t took(MetalRasterPath path) const { return paths[static_cast<std::size_t>(path)]; }
};

template <typename Shader, typename Buffers>
Drawn draw(int w, int h, std::shared_ptr<Buffers> buffers, MetalPrimitiveType type, std::int64_t numVertices)
{
    std::array<std::uint64_t, MetalRasterPaths::numPaths> before{};
    for (std::size_t i = 0; i < before.size(); ++i)
        before[i] = MetalRasterPaths::count(static_cast<MetalRasterPath>(i));
    Drawn drawn{renderOnce<Shader>(w, h, std::move(buffers), type, numVertices)};
    for (std::size_t i = 0; i < before.size(); ++i)
        drawn.paths[i] = MetalRasterPaths::count(static_cast<MetalRasterPath>(i)) - before[i];
    return drawn;
}

const juce::PixelARGB opaqueBlack(255, 0, 0, 0);

TEST(StructuralRaster, MeterRunsDrawWhatEveryPixelWouldDraw)
{
    using LevelMeter::Coordinator;
    struct Case
    {
        int channels, w, h;
    };
    for (const auto& c : {Case{1, 31, 40}, Case{2, 137, 91}, Case{12, 500, 600}, Case{7, 250, 350}})
    {
        const auto what = std::to_string(c.channels) + " channels";
        auto buffers = std::make_shared<LevelMeter::RenderResourceBuffers>(
            c.channels, Coordinator::negativeAreaGradient(), Coordinator::positiveAreaGradient());
        std::vector<float> peaks, rms, holds;
        // Each channel's column is lit from its higher bar down to the bottom.
        double litArea = 0.0;
        for (int i = 0; i < c.channels; ++i)
        {
            // Bars from empty to full, some above the zero-dB line, holds on a pixel edge or not.
            peaks.push_back(static_cast<float>(i) / static_cast<float>(c.channels));
            rms.push_back(0.3f +
                          0.6f * static_cast<float>((i * 5) % c.channels) / static_cast<float>(c.channels));
            holds.push_back(static_cast<float>(i % 3) * 0.25f);
            litArea += (1.0 - std::min(peaks.back(), rms.back())) * c.h * c.w / c.channels;
        }
        buffers->peakHeightsBuffer.update(peaks);
        buffers->rmsHeightsBuffer.update(rms);
        buffers->peakHoldHeightsBuffer.update(holds);

        const auto shortcut =
            draw<LevelMeter::Shader>(c.w, c.h, buffers, MetalPrimitiveType::triangleStrip, 4);
        const auto plain =
            draw<WithoutHints<LevelMeter::Shader>>(c.w, c.h, buffers, MetalPrimitiveType::triangleStrip, 4);
        EXPECT_EQ(shortcut.took(MetalRasterPath::fullViewQuadBySpans), 1u) << what;
        EXPECT_EQ(plain.took(MetalRasterPath::fullViewQuadByRows), 1u) << what;
        // The bars, and the hold lines over them: a row or so more per channel.
        const int ink = test::inkedPixels(shortcut.picture, opaqueBlack);
        EXPECT_GE(ink, 0.97 * litArea) << what;
        EXPECT_LE(ink, litArea + 3 * c.w) << what;
        EXPECT_EQ(test::differingPixels(shortcut.picture, plain.picture), 0) << what;
    }
}

// Where a curve over the bins' points passes at each pixel column centre of a
// plot w pixels wide, as a fraction of the height from the top: straight
// between the points, where the picture's curve bends a little.
std::vector<float> curveAtColumns(const std::vector<float>& x, const std::vector<float>& y, int w)
{
    std::vector<float> atColumns;
    for (int column = 0; column < w; ++column)
    {
        const float centre = (static_cast<float>(column) + 0.5f) / static_cast<float>(w);
        auto k = static_cast<std::size_t>(std::upper_bound(x.begin(), x.end(), centre) - x.begin());
        k = std::clamp<std::size_t>(k, 1, x.size() - 1);
        const float t = x[k] > x[k - 1] ? (centre - x[k - 1]) / (x[k] - x[k - 1]) : 0.0f;
        atColumns.push_back(y[k - 1] + (y[k] - y[k - 1]) * std::clamp(t, 0.0f, 1.0f));
    }
    return atColumns;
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

    using Path = MetalRasterPath;
    struct Case
    {
        const char* what;
        SpectrumAnalyzerDrawMode mode;
        const std::vector<float>* xs;
        const std::vector<float>* ys;
        int w, h;
        // The ways the shortcut's draw takes, and the plain one's.
        std::vector<Path> shortcutPaths;
        Path plainPath;
    };
    const auto fill = SpectrumAnalyzerDrawMode::fill, line = SpectrumAnalyzerDrawMode::line;
    const Case cases[] = {
        {"fill", fill, &x, &y, 300, 200, {Path::vertexPairs, Path::columnStripByRows}, Path::columnStripByColumns},
        {"line", line, &x, &y, 300, 200, {Path::vertexPairs, Path::lineStripByRowColours, Path::lineColumnRuns},
         Path::lineStripByPixels},
        {"fill, large", fill, &x, &y, 1000, 600, {Path::vertexPairs, Path::columnStripByRows},
         Path::columnStripByColumns},
        // Two intervals claim a column: the columns are laid one by one, with a colour per row.
        {"fill turning back", fill, &turning, &y, 1000, 600, {Path::vertexPairs, Path::columnStripByColumns},
         Path::columnStripByColumns},
        {"line turning back", line, &turning, &y, 1000, 600,
         {Path::vertexPairs, Path::lineStripByRowColours, Path::lineColumnRuns}, Path::lineStripByPixels},
        {"fill, noisy", fill, &x, &noisy, 1000, 600, {Path::vertexPairs, Path::columnStripByRows},
         Path::columnStripByColumns},
        {"line, noisy", line, &x, &noisy, 1000, 600,
         {Path::vertexPairs, Path::lineStripByRowColours, Path::lineColumnRuns}, Path::lineStripByPixels},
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
        const auto type =
            c.mode == fill ? MetalPrimitiveType::triangleStrip : MetalPrimitiveType::lineStrip;
        const auto vertices = Coordinator::numVerticesFor(bins);
        const auto shortcut = draw<SpectrumAnalyzer::Shader>(c.w, c.h, buffers, type, vertices);
        const auto plain = draw<WithoutHints<SpectrumAnalyzer::Shader>>(c.w, c.h, buffers, type, vertices);
        for (const auto path : c.shortcutPaths)
            EXPECT_EQ(shortcut.took(path), 1u) << c.what << ", way " << static_cast<int>(path);
        EXPECT_EQ(plain.took(c.plainPath), 1u) << c.what;

        // The fill covers the plot below the curve; the line lights at least
        // one pixel in each column the curve passes.
        const auto curve = curveAtColumns(x, *c.ys, c.w);
        double below = 0.0;
        for (const float height : curve)
            below += (1.0 - height) * c.h;
        const int ink = test::inkedPixels(shortcut.picture, opaqueBlack);
        if (c.mode == fill)
        {
            EXPECT_GE(ink, 0.95 * below) << c.what;
            EXPECT_LE(ink, 1.05 * below) << c.what;
        }
        else
        {
            const auto curveColumns = static_cast<int>(std::count_if(
                curve.begin(), curve.end(), [](float height) { return height > 0.0f && height < 1.0f; }));
            EXPECT_GE(ink, curveColumns) << c.what;
            EXPECT_LE(ink, 0.25 * below) << c.what;
        }
        EXPECT_EQ(test::differingPixels(shortcut.picture, plain.picture), 0) << c.what;
    }
}

TEST(StructuralRaster, BatchedSpectrumVerticesAndPairsAreTheVertexFunctionsOwn)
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
        // Pair by pair: the pairs' shared x and both y.
        for (const auto& [first, count] : {std::pair<std::uint32_t, std::int64_t>{0, 33}, {5, 7}, {30, 5}})
        {
            std::vector<float> xs(static_cast<std::size_t>(count)), lower(xs.size()), upper(xs.size());
            Shader::pairs(first, count, bindings, xs.data(), lower.data(), upper.data());
            for (std::size_t p = 0; p < xs.size(); ++p)
            {
                const auto k = 2 * (first + static_cast<std::uint32_t>(p));
                const auto lowerVertex = Shader::vertex(k, bindings).position;
                const auto upperVertex = Shader::vertex(k + 1, bindings).position;
                EXPECT_EQ(xs[p], lowerVertex.x) << "pair " << first + p;
                EXPECT_EQ(xs[p], upperVertex.x) << "pair " << first + p;
                EXPECT_EQ(lower[p], lowerVertex.y) << "pair " << first + p;
                EXPECT_EQ(upper[p], upperVertex.y) << "pair " << first + p;
            }
        }
    }
}

} // namespace
