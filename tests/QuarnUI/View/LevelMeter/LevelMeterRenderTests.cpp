/*
 * Renders the level meter's indicator over an opaque dark backdrop and compares its pixels with
 * the shader's own shade function. FixedLevels hands the indicator fixed peak, RMS and hold lists
 * in decibels. MeterFixture places the indicator over the backdrop, and frame draws one frame and
 * snapshots the backdrop. expectedOverDark turns a shaded fragment into the bytes expected on
 * screen, so each check computes its expected colour from the same inputs it gives the meter.
 * Further tests cover the decibel scale, the ends of the range, lists of the wrong length, zero
 * channels and the initial buffer contents.
 */
#include "QuarnUI/Metal/RenderTestHelpers.h"
#include "QuarnUI/Sources/View/LevelMeter/IndicatorView.h"
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterDecibelsToRelativePositions.h"
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterShader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using QuarnUI::test::rawPixel;
using QuarnUI::test::screen;

using namespace QuarnUI;
using namespace QuarnUI::LevelMeter;

constexpr float minusInfinity = -std::numeric_limits<float>::infinity();

class FixedLevels : public QuarnBasics::LevelsProvider
{
public:
    // The test writes these lists directly, and each getter returns a copy of the current list.
    std::vector<float> peaks, rms, holds;
    std::vector<float> peaksDB() const override { return peaks; }
    std::vector<float> rmsDB() const override { return rms; }
    std::vector<float> peakHoldsDB() const override { return holds; }
};

class DarkBackdrop : public juce::Component
{
public:
    DarkBackdrop() { setOpaque(true); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff191919)); }
};

// What a pixel of the meter shows over the backdrop: the fragment laid over
// the cleared black with its own alpha, then screened over 0x19.
std::array<int, 3> expectedOverDark(Float4 fragment)
{
    // Each channel and the alpha are clamped to 0..1. The channel is scaled by the alpha, rounded
    // to the nearest byte and then screened over 0x19. For example, green 0.5 with alpha 0.5 gives
    // 0.25 × 255 + 0.5, which truncates to 64.
    const auto clamp = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    const float a = clamp(fragment.w);
    const auto byte = [&](float c) { return static_cast<int>(clamp(c) * a * 255.0f + 0.5f); };
    return {screen(0x19, byte(fragment.x)), screen(0x19, byte(fragment.y)), screen(0x19, byte(fragment.z))};
}

struct MeterFixture
{
    // The default size is 40 by 100, and the indicator fills the whole backdrop.
    explicit MeterFixture(std::int64_t numChannels, int width = 40, int height = 100)
        : provider(std::make_shared<FixedLevels>()), indicator(IndicatorView::Props{provider, numChannels})
    {
        backdrop.setSize(width, height);
        backdrop.addAndMakeVisible(indicator);
        indicator.setBounds(backdrop.getLocalBounds());
    }

    juce::Image frame()
    {
        // Draws the frame first, so the snapshot includes the meter's latest output.
        indicator.getDrawingView().drawFrame();
        return backdrop.createComponentSnapshot(backdrop.getLocalBounds());
    }

    std::shared_ptr<FixedLevels> provider;
    DarkBackdrop backdrop;
    IndicatorView indicator;
};

TEST(LevelMeterScale, BarsAreLinearAndTheZeroDBLineIsRaisedToThePowerPointEight)
{
    const auto positions = LevelMeterDecibelsToRelativePositions::shared().convert(
        std::vector<float>{-100.0f, -60.0f, 0.0f, 12.0f, 30.0f, minusInfinity});
    // The list conversion is linear over the 72 dB from -60 to +12. For example, 0 dB gives 12/72
    // and -6 dB gives 18/72, or 0.25. Anything at or below -60, including minus infinity, maps to
    // 1, and anything at or above +12 maps to 0.
    const std::vector<float> expected{1.0f, 1.0f, 12.0f / 72.0f, 0.0f, 0.0f, 1.0f};
    ASSERT_EQ(positions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(positions[i], expected[i], 1.0e-6f) << i;
    // The single-value overload gives 0.2385 for 0 dB, which is (1/6) raised to the power 0.8. The
    // ends still map to 1 and 0.
    EXPECT_NEAR(LevelMeterDecibelsToRelativePositions::shared().convert(0.0f), 0.2385, 1.0e-4);
    EXPECT_NEAR(LevelMeterDecibelsToRelativePositions::shared().convert(-60.0f), 1.0, 1.0e-9);
    EXPECT_NEAR(LevelMeterDecibelsToRelativePositions::shared().convert(20.0f), 0.0, 1.0e-9);
}

TEST(LevelMeterRender, TwoChannelsAtKnownLevels)
{
    MeterFixture meter(2);
    // Channel 0: peak -6 dB (0.25 from the top), RMS -12 dB (1/3), hold 0 dB (1/6); channel 1 silent.
    meter.provider->peaks = {-6.0f, minusInfinity};
    meter.provider->rms = {-12.0f, minusInfinity};
    meter.provider->holds = {0.0f, minusInfinity};
    const auto image = meter.frame();

    const std::vector<float> peaks{0.25f, 1.0f}, rms{1.0f / 3.0f, 1.0f}, holds{1.0f / 6.0f, 1.0f};
    // These are the same gradient colours and zero-dB position that the render buffers start with.
    // The positive end's red of 2.0 is checked in BuffersHoldTheirInitialContents.
    const Shader::Inputs inputs{
        2,
        peaks.data(),
        rms.data(),
        holds.data(),
        {0.2f, 1.0f, 0.5f, 1.0f},
        {0.0f, 1.0f, 0.2f, 1.0f},
        {1.0f, 0.5f, 0.0f, 1.0f},
        {2.0f, 0.0f, 0.0f, 1.0f},
        static_cast<float>(LevelMeterDecibelsToRelativePositions::shared().convert(0.0f))};
    struct Case
    {
        const char* what;
        int x, y;
    };
    // Channel 0 covers x 0 to 19. y 16 lies within 0.005 of the hold at 1/6, and y 99 lies within
    // 0.005 of the silent hold at 1.0.
    const Case cases[] = {
        {"under the RMS bar", 10, 80},
        {"between RMS and peak", 10, 30},
        {"above the peak", 10, 20},
        {"on the hold line", 10, 16},
        {"silent channel", 30, 50},
        {"silent hold line", 30, 99},
        {"RMS bar at the column edge", 0, 60},
        {"peak band at the column edge", 19, 28},
    };
    for (const auto& c : cases)
    {
        // Each pixel is sampled at its centre. For example, (10, 80) becomes u 0.2625 and v 0.805,
        // which lies in channel 0's column under the RMS bar.
        const auto expected = expectedOverDark(Shader::shade(
            (static_cast<float>(c.x) + 0.5f) / 40.0f, (static_cast<float>(c.y) + 0.5f) / 100.0f, inputs));
        const auto actual = rawPixel(image, c.x, c.y);
        // A tolerance of 1 absorbs rounding differences between the renderer and expectedOverDark.
        EXPECT_NEAR(actual.getRed(), expected[0], 1) << c.what;
        EXPECT_NEAR(actual.getGreen(), expected[1], 1) << c.what;
        EXPECT_NEAR(actual.getBlue(), expected[2], 1) << c.what;
    }

    // Spot values: full green under the RMS bar; nothing above the peak; the backdrop where silent.
    EXPECT_EQ(rawPixel(image, 10, 80).getGreen(), 255);
    // A red channel of 0x19 means the meter left the backdrop untouched above the peak.
    EXPECT_EQ(rawPixel(image, 10, 20).getRed(), 0x19);
    EXPECT_EQ(rawPixel(image, 30, 50).getGreen(), 0x19);
    // Between RMS and peak the gradient shows at a quarter (half weight, laid over black with alpha 1/2).
    const auto quarter = expectedOverDark(Float4{0.0f, 0.5f, 0.0f, 0.5f});
    // The green byte before screening is 64, as worked through in expectedOverDark.
    EXPECT_NEAR(rawPixel(image, 10, 30).getGreen(), quarter[1], 1);
}

TEST(LevelMeterRender, LevelsAtAndBeyondTheEnds)
{
    // Tall enough that the top row lies within the hold line's half thickness (0.005).
    MeterFixture meter(1, 10, 400);
    meter.provider->peaks = {12.0f};
    // Levels above +12 clamp to position 0, so the bars fill the whole column.
    meter.provider->rms = {20.0f};
    meter.provider->holds = {-80.0f};
    auto image = meter.frame();
    // +12 dB and more fill the whole column; the top row is in the positive area's end colour, saturated red.
    EXPECT_EQ(rawPixel(image, 5, 0).getRed(), 255);
    // The positive end colour has no green, so the top row shows little more than the backdrop's
    // 0x19.
    EXPECT_LT(rawPixel(image, 5, 0).getGreen(), 0x19 + 10);
    // Bottom row: the negative area's start colour at full weight plus the hold line: saturated.
    EXPECT_EQ(rawPixel(image, 5, 399).getGreen(), 255);

    meter.provider->peaks = {-60.0f};
    // -60 and -70 both map to position 1, so neither bar shows.
    meter.provider->rms = {-70.0f};
    meter.provider->holds = {20.0f};
    image = meter.frame();
    // No bar; the hold line at the top edge.
    EXPECT_EQ(rawPixel(image, 5, 200).getGreen(), 0x19);
    EXPECT_EQ(rawPixel(image, 5, 0).getRed(), 255);
    // Row 2's centre is at v 2.5/400 = 0.00625, beyond the hold line's 0.005, so it shows the
    // backdrop.
    EXPECT_EQ(rawPixel(image, 5, 2).getRed(), 0x19);
}

TEST(LevelMeterRender, AFrameWithListsOfAnotherLengthIsSkipped)
{
    MeterFixture meter(2);
    meter.provider->peaks = {0.0f, 0.0f};
    meter.provider->rms = {0.0f, 0.0f};
    meter.provider->holds = {0.0f, 0.0f};
    meter.frame();
    const auto drawn = meter.indicator.getDrawingView().numPresentedFrames();

    // The provider already reports six channels; the coordinator is still for two.
    meter.provider->peaks.assign(6, 0.0f);
    meter.provider->rms.assign(6, 0.0f);
    meter.provider->holds.assign(6, 0.0f);
    meter.frame();
    // The frame with lists of the wrong length is not presented, and updateBuffers reports false.
    EXPECT_EQ(meter.indicator.getDrawingView().numPresentedFrames(), drawn);
    EXPECT_FALSE(meter.indicator.getCoordinator()->updateBuffers());

    // The new count brings buffers of the new size.
    meter.indicator.update({meter.provider, 6});
    EXPECT_EQ(meter.indicator.getCoordinator()->renderResources->peakHeightsBuffer.numElements, 6);
    meter.frame();
    EXPECT_EQ(meter.indicator.getDrawingView().numPresentedFrames(), drawn + 1);
}

TEST(LevelMeterRender, NoChannelsMeansNoCoordinatorAndNothingDrawn)
{
    MeterFixture meter(0);
    // With zero channels no coordinator exists, so no frame is presented and the backdrop shows
    // through.
    EXPECT_EQ(meter.indicator.getCoordinator(), nullptr);
    const auto image = meter.frame();
    EXPECT_EQ(meter.indicator.getDrawingView().numPresentedFrames(), 0);
    EXPECT_EQ(rawPixel(image, 20, 50).getGreen(), 0x19);
}

TEST(LevelMeterRender, BuffersHoldTheirInitialContents)
{
    const RenderResourceBuffers buffers(3, Coordinator::negativeAreaGradient(),
                                        Coordinator::positiveAreaGradient());
    EXPECT_EQ(buffers.vertexPositionBuffer.numElements, 16);
    EXPECT_EQ(buffers.texCoordBuffer.numElements, 8);
    EXPECT_EQ(buffers.peakHeightsBuffer.numElements, 3);
    EXPECT_EQ(buffers.numChannelsBuffer.contents()[0], 3);
    EXPECT_EQ(buffers.endColorOfPositiveAreaBuffer.contents()[0], 2.0f);
    EXPECT_NEAR(buffers.zeroDBRelativePositionBuffer.contents()[0], 0.2385f, 1.0e-4f);
    // Two buffers go to the vertex shader and nine to the fragment shader. The fragment buffers
    // sit at the positions that LevelMeterShaderTests checks, for example numChannels at 3 and
    // zeroDB at 8.
    EXPECT_EQ(buffers.buffersToVertexShader().size(), 2u);
    const auto fragment = buffers.buffersToFragmentShader();
    ASSERT_EQ(fragment.size(), 9u);
    EXPECT_EQ(fragment[3], buffers.numChannelsBuffer.internalBuffer);
    EXPECT_EQ(fragment[8], buffers.zeroDBRelativePositionBuffer.internalBuffer);
}

} // namespace
