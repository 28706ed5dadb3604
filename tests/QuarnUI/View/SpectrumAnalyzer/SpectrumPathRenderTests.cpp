/*
 * Renders SpectrumPath into a 200 by 100 snapshot over an opaque dark backdrop and compares pixels
 * with the default vertical gradient for a line, a fill, silence, an inactive provider and frames
 * that must not be drawn. FixedSpectrum supplies one channel of equal decibel values; tests change
 * its bins, rate or activity after construction, and the path sees this because it holds the same
 * shared provider. PathFixture draws one frame before each snapshot, and numPresentedFrames tells
 * drawn frames from skipped ones. The last two tests check the Coordinator's bin positions and
 * buffers, and how optional colours become the gradient.
 */
#include "QuarnUI/Metal/RenderTestHelpers.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using QuarnUI::test::rawPixel;
using QuarnUI::test::screen;

using namespace QuarnUI;
using namespace QuarnUI::SpectrumAnalyzer;

class FixedSpectrum : public QuarnUI::SpectrumAnalyzer::SpectrumProvider
{
public:
    // Fills a single channel with bins copies of the given level.
    FixedSpectrum(QuarnBasics::Int bins, float decibels)
        : frame{std::vector<float>(static_cast<std::size_t>(bins), decibels)}
    {
    }

    std::vector<std::vector<float>> readSpectrum() const override { return frame; }
    QuarnBasics::Int binSize() const override { return bins(); }
    QuarnBasics::Int numChannels() const override { return 1; }
    std::optional<double> sampleRate() const override { return rate; }
    bool isActive() const override { return active; }

    // With no channels the count falls back to reportedBins, so a test can announce bins while
    // supplying no frame.
    QuarnBasics::Int bins() const
    {
        return frame.empty() ? reportedBins : static_cast<QuarnBasics::Int>(frame[0].size());
    }

    std::vector<std::vector<float>> frame;
    std::optional<double> rate = 48000.0;
    bool active = true;
    QuarnBasics::Int reportedBins = 0;
};

class DarkBackdrop : public juce::Component
{
public:
    DarkBackdrop() { setOpaque(true); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff191919)); }
};

// The default gradient at row y of a view h tall, laid over black with its
// alpha 0.8 and screened over the dark backdrop.
std::array<int, 3> defaultGradientOverDark(int y, int h)
{
    // f runs from 1 at the top to 0 at the bottom, sampled at the pixel centre, blending the
    // default start colour (1, 1, 0.2) into the end colour (0, 1, 0.4). At y = 50 of 100, f =
    // 0.495, so red is 0.495 x 0.8 x 255 + 0.5 ≈ 101 before screening.
    const float f = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
    const float r = f, g = 1.0f, b = 0.2f * f + 0.4f * (1.0f - f);
    const auto byte = [](float c) { return static_cast<int>(c * 0.8f * 255.0f + 0.5f); };
    return {screen(0x19, byte(r)), screen(0x19, byte(g)), screen(0x19, byte(b))};
}

void expectPixel(const juce::Image& image, int x, int y, std::array<int, 3> rgb, const char* what)
{
    const auto p = rawPixel(image, x, y);
    // Each channel may differ by 1 to absorb rounding.
    EXPECT_NEAR(p.getRed(), rgb[0], 1) << what << " at " << x << "," << y;
    EXPECT_NEAR(p.getGreen(), rgb[1], 1) << what << " at " << x << "," << y;
    EXPECT_NEAR(p.getBlue(), rgb[2], 1) << what << " at " << x << "," << y;
}

const std::array<int, 3> dark{0x19, 0x19, 0x19};

struct PathFixture
{
    PathFixture(std::shared_ptr<FixedSpectrum> spectrum, SpectrumAnalyzerDrawMode mode,
                std::optional<juce::Colour> start = {}, std::optional<juce::Colour> end = {})
        : provider(std::move(spectrum)), path(SpectrumPath::Props{provider, mode, start, end})
    {
        backdrop.setSize(200, 100);
        backdrop.addAndMakeVisible(path);
        path.setBounds(backdrop.getLocalBounds());
    }

    juce::Image frame()
    {
        // The frame is drawn first so that the snapshot taken next contains it.
        path.getDrawingView().drawFrame();
        return backdrop.createComponentSnapshot(backdrop.getLocalBounds());
    }

    // provider is declared before path because path's constructor reads it in the initializer
    // list, and members are built in declaration order.
    std::shared_ptr<FixedSpectrum> provider;
    DarkBackdrop backdrop;
    SpectrumPath path;
};

TEST(SpectrumPathRender, AFlatLineAtMinusFiftyDecibelsRunsAcrossTheMiddle)
{
    // -50 dB lies at (20 + 50) / 140 = 0.5 of the height.
    PathFixture fixture(std::make_shared<FixedSpectrum>(513, -50.0f), SpectrumAnalyzerDrawMode::line);
    const auto image = fixture.frame();
    for (const int x : {1, 40, 100, 160, 198})
    {
        // Only row 50 is lit; the rows just above and below stay the backdrop colour, so the line
        // is one pixel thick.
        expectPixel(image, x, 50, defaultGradientOverDark(50, 100), "the line");
        expectPixel(image, x, 49, dark, "above the line");
        expectPixel(image, x, 51, dark, "below the line");
    }
}

TEST(SpectrumPathRender, FillCoversTheAreaUnderTheCurveWithTheVerticalGradient)
{
    PathFixture fixture(std::make_shared<FixedSpectrum>(513, -50.0f), SpectrumAnalyzerDrawMode::fill);
    const auto image = fixture.frame();
    for (const int x : {1, 100, 198})
    {
        expectPixel(image, x, 49, dark, "above the curve");
        for (const int y : {50, 75, 99})
            expectPixel(image, x, y, defaultGradientOverDark(y, 100), "under the curve");
    }
}

TEST(SpectrumPathRender, InactiveProviderDrawsEveryPointAtTheTopEdge)
{
    // -200 dB would be silence, but an inactive provider lifts every point to the top, so the fill
    // covers every row.
    auto spectrum = std::make_shared<FixedSpectrum>(129, -200.0f);
    spectrum->active = false;
    PathFixture fill(spectrum, SpectrumAnalyzerDrawMode::fill);
    const auto image = fill.frame();
    for (const int y : {0, 50, 99})
        expectPixel(image, 100, y, defaultGradientOverDark(y, 100), "whole view covered");
}

TEST(SpectrumPathRender, SilenceFillsNothingAndDrawsTheLineAlongTheBottom)
{
    PathFixture fill(std::make_shared<FixedSpectrum>(129, -200.0f), SpectrumAnalyzerDrawMode::fill);
    auto image = fill.frame();
    // A frame is still presented even though nothing shows.
    EXPECT_EQ(fill.path.getDrawingView().numPresentedFrames(), 1);
    for (const int y : {0, 50, 99})
        expectPixel(image, 100, y, dark, "nothing visible");

    // The curve lies on the bottom edge, y = 100 exactly: its line runs along the bottom row.
    PathFixture line(std::make_shared<FixedSpectrum>(129, -200.0f), SpectrumAnalyzerDrawMode::line);
    image = line.frame();
    for (const int x : {0, 1, 40, 100, 160, 199})
    {
        expectPixel(image, x, 99, defaultGradientOverDark(99, 100), "the line along the bottom row");
        expectPixel(image, x, 98, dark, "above the bottom row");
    }
}

TEST(SpectrumPathRender, FramesThatCannotBeDrawnAreSkipped)
{
    // Fewer than two bins: nothing is drawn from garbage.
    PathFixture one(std::make_shared<FixedSpectrum>(1, 0.0f), SpectrumAnalyzerDrawMode::fill);
    // With one bin numVerticesFor returns 0, and no frame is presented.
    EXPECT_EQ(one.path.getCoordinator()->numVerticesFor(1), 0);
    one.frame();
    EXPECT_EQ(one.path.getDrawingView().numPresentedFrames(), 0);

    // A frame without channels.
    auto empty = std::make_shared<FixedSpectrum>(64, 0.0f);
    PathFixture none(empty, SpectrumAnalyzerDrawMode::fill);
    // The channels are removed after the fixture is built, while bins() keeps reporting 64 through
    // reportedBins.
    empty->frame.clear();
    empty->reportedBins = 64;
    none.frame();
    EXPECT_EQ(none.path.getDrawingView().numPresentedFrames(), 0);

    // A provider handed over later with another bin count.
    auto spectrum = std::make_shared<FixedSpectrum>(64, 0.0f);
    PathFixture changed(spectrum, SpectrumAnalyzerDrawMode::fill);
    // After construction with 64 bins, a 65-bin provider draws nothing; handing back the 64-bin
    // one draws again.
    changed.path.update({std::make_shared<FixedSpectrum>(65, 0.0f), SpectrumAnalyzerDrawMode::fill, {}, {}});
    changed.frame();
    EXPECT_EQ(changed.path.getDrawingView().numPresentedFrames(), 0);
    changed.path.update({spectrum, SpectrumAnalyzerDrawMode::fill, {}, {}});
    changed.frame();
    EXPECT_EQ(changed.path.getDrawingView().numPresentedFrames(), 1);
}

TEST(SpectrumPathRender, BinPositionsSpreadFromZeroToNyquist)
{
    auto spectrum = std::make_shared<FixedSpectrum>(5, 0.0f);
    Coordinator coordinator(spectrum, SpectrumAnalyzerDrawMode::line, defaultGradient());
    // 48 kHz: bins at 0, 6, 12, 18, 24 kHz.
    auto x = coordinator.getRelativeXPositions();
    ASSERT_EQ(x.size(), 5u);
    EXPECT_EQ(x[0], 0.0f);
    // Bin 1 sits at 6 kHz, so its position is log10(6000 / 10) / log10(2000) ≈ log10(600) /
    // 3.30103; bin 4 at 24 kHz clamps to 1 and bin 0 at 0 Hz gives 0.
    EXPECT_NEAR(x[1], std::log10(600.0f) / 3.30103f, 1.0e-5f);
    EXPECT_EQ(x[4], 1.0f);
    // No sample rate: spread as for 48 kHz.
    spectrum->rate.reset();
    EXPECT_EQ(coordinator.getRelativeXPositions(), x);
    // 8 kHz: the top bin at 4 kHz.
    spectrum->rate = 8000.0;
    x = coordinator.getRelativeXPositions();
    // At 8 kHz the top bin is 4 kHz: log10(400) / 3.30103, below 1.
    EXPECT_NEAR(x[4], std::log10(400.0f) / 3.30103f, 1.0e-5f);

    // 4096 intervals of 8 points each plus the final point, with two vertices per point.
    EXPECT_EQ(Coordinator::numVerticesFor(4097), 2 * (4096 * 8 + 1));
    EXPECT_EQ(coordinator.resourceBuffers->vertexPositionBuffer.numElements, 5 * 8 * 8);
    // 1 is the raw value of line mode, as makeSpectrumAnalyzerDrawMode(1) maps it.
    EXPECT_EQ(coordinator.resourceBuffers->drawModeBuffer.contents()[0], 1);
    EXPECT_EQ(coordinator.resourceBuffers->subdivideLevelBuffer.contents()[0], 8);
}

TEST(SpectrumPath, ColoursToGradient)
{
    const auto white = juce::Colours::white;
    const auto orange = juce::Colour(0xffffb341).withAlpha(0.3f);
    struct Case
    {
        std::optional<juce::Colour> start, end;
        std::vector<float> expectedStart, expectedEnd;
    };
    const auto rgba = [](juce::Colour c) {
        return std::vector<float>{c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()};
    };
    // A missing colour takes the other one; with neither, the default gradient runs from (1, 1,
    // 0.2, 0.8) to (0, 1, 0.4, 0.8), the colours defaultGradientOverDark assumes.
    const Case cases[] = {
        {white, orange, rgba(white), rgba(orange)},
        {white, {}, rgba(white), rgba(white)},
        {{}, orange, rgba(orange), rgba(orange)},
        {{}, {}, {1.0f, 1.0f, 0.2f, 0.8f}, {0.0f, 1.0f, 0.4f, 0.8f}},
    };
    for (const auto& c : cases)
    {
        const auto gradient = SpectrumPath::colorsToMetalGradient(c.start, c.end);
        EXPECT_EQ(gradient.startColorAsArray(), c.expectedStart);
        EXPECT_EQ(gradient.endColorAsArray(), c.expectedEnd);
    }
}

} // namespace
