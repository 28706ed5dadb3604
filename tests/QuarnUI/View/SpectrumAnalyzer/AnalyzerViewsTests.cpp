#include "QuarnUI/Metal/RenderTestHelpers.h"
#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Utils/CurrentTime.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/DecibelsToRelativePositions.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqsToRelativePosition.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/GenericAnalyzerview.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerViewWithPeakHold.h"

#include "support/MessageLoop.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using QuarnUI::test::rawPixel;
using QuarnUI::test::screen;

using namespace QuarnUI;
using namespace QuarnUI::SpectrumAnalyzer;
using QuarnBasics::Int;

// Publishes the frames the test hands it (magnitudes per channel).
class FrameSource : public QuarnBasics::SpectrumProviderWithPublisher<SpectrumFrame>
{
public:
    SpectrumFrame readSpectrum() const override { return latest; }
    Int binSize() const override { return bins; }
    Int numChannels() const override { return 1; }
    std::optional<double> sampleRate() const override { return 48000.0; }
    bool isActive() const override { return true; }
    QuarnBasics::AnyPublisher<SpectrumFrame> spectrumPublisher() const override
    {
        return frames.eraseToAnyPublisher();
    }

    // A falling slope with a peak at 1 kHz.
    void publishSlope(float level)
    {
        std::vector<float> magnitudes(static_cast<std::size_t>(bins));
        for (std::size_t i = 0; i < magnitudes.size(); ++i)
        {
            const float f = static_cast<float>(i) * 24000.0f / static_cast<float>(bins - 1);
            const float db = level - 10.0f * std::log2(1.0f + f / 100.0f) +
                             20.0f * std::exp(-std::pow((f - 1000.0f) / 100.0f, 2.0f));
            magnitudes[i] = std::pow(10.0f, db / 20.0f);
        }
        latest = {magnitudes};
        frames.send(latest);
    }

    Int bins = 1025;
    SpectrumFrame latest;
    QuarnBasics::PassthroughSubject<SpectrumFrame> frames;
};

TEST(AnalyzerViewSkeleton, LabelsAboveAndLeftOfThePlotWithTheirRoomAroundTheLayout)
{
    const auto room = AnalyzerViewSkeleton::labelRoom();
    EXPECT_EQ(room.getTop(), 0);
    EXPECT_EQ(room.getLeft(), 0);
    EXPECT_GT(room.getRight(), 4);
    EXPECT_GT(room.getBottom(), 4);

    // Given the layout's area of 700 x 450 grown by the room, the plot keeps
    // the layout's size: all but the 28 + 8 points on the left and 12 + 8 on top.
    const auto f = AnalyzerViewSkeleton::frames(room.addedTo(juce::Rectangle<int>(0, 0, 700, 450)));
    EXPECT_EQ(f.plot, juce::Rectangle<int>(36, 20, 664, 430));
    // The strips run along the plot's sides and past both ends by the room.
    EXPECT_EQ(f.xTickLabels, juce::Rectangle<int>(36 - room.getRight(), 0, 664 + 2 * room.getRight(), 12));
    EXPECT_EQ(f.yTickLabels, juce::Rectangle<int>(0, 20 - room.getBottom(), 28, 430 + 2 * room.getBottom()));
    EXPECT_FALSE(f.xTickLabels.intersects(f.yTickLabels));
    EXPECT_FALSE(f.xTickLabels.intersects(f.plot));
    EXPECT_FALSE(f.yTickLabels.intersects(f.plot));
}

// Only the area right of the plot repainted, where the "20k" label ends: the
// strip that owns those pixels paints it again.
TEST(AnalyzerViewSkeleton, APartialRepaintBesideThePlotRedrawsTheEndLabels)
{
    auto source = std::make_shared<FrameSource>();
    source->bins = 0;
    GenericAnalyzerview<FrameSource> view(source, SpectrumAnalyzerDrawMode::fill);
    view.setSize(400, 250);
    const auto f = AnalyzerViewSkeleton::frames(view.getLocalBounds());
    const auto grey = Color::gray().toColour();
    const auto inkOf = [&](juce::Rectangle<int> area)
    {
        const auto image = view.createComponentSnapshot(area);
        return kelvane::test::countPixels(
            image,
            [&](juce::Colour c) { return c.getAlpha() > 100 && kelvane::test::coloursClose(c, grey, 60); });
    };
    // Right of the plot, level with the frequency labels: the second half of "20k".
    EXPECT_GT(inkOf({f.plot.getRight(), 0, view.getWidth() - f.plot.getRight(), 12}), 3);
    // Below the plot, beside it: the lower half of "-120".
    EXPECT_GT(inkOf({0, f.plot.getBottom(), 28, view.getHeight() - f.plot.getBottom()}), 3);
}

TEST(GenericAnalyzerview, WithoutBinsShowsFillAndGridOnly)
{
    auto source = std::make_shared<FrameSource>();
    source->bins = 0;
    GenericAnalyzerview<FrameSource> view(source, SpectrumAnalyzerDrawMode::fill);
    view.setSize(300, 200);
    EXPECT_EQ(view.getPath(), nullptr);
    const auto image = kelvane::test::paintToImage(view);
    // The plot's fill, away from the grid lines.
    const auto plot = AnalyzerViewSkeleton::frames(view.getLocalBounds()).plot;
    const auto p = rawPixel(image, plot.getX() + 5, plot.getY() + 5);
    EXPECT_EQ(p.getRed(), 0x19);

    // Bins appear: the path comes with the next evaluation.
    source->bins = 1025;
    view.evaluate();
    ASSERT_NE(view.getPath(), nullptr);
    EXPECT_EQ(view.getPath()->getBounds(), view.getPlot().getLocalBounds());
}

struct PeakHoldFixture
{
    PeakHoldFixture()
        : source(std::make_shared<FrameSource>()), view(source), window(view, {100, 100, 500, 300})
    {
        source->publishSlope(-20.0f);
        kelvane::test::pumpPending();
    }

    std::shared_ptr<FrameSource> source;
    SpectrumAnalyzerViewWithPeakHold<FrameSource> view;
    kelvane::test::TestWindow window;
};

TEST(SpectrumAnalyzerViewWithPeakHold, DrawsTheLiveAndTheHeldCurve)
{
    PeakHoldFixture fixture;
    ASSERT_NE(fixture.view.getLivePath(), nullptr);
    fixture.source->publishSlope(-10.0f);
    kelvane::test::pumpPending();
    const auto heldFrame = fixture.view.getPeakHoldKernel()->readSpectrum().front();
    const auto peak = static_cast<std::size_t>(
        std::distance(heldFrame.begin(), std::max_element(heldFrame.begin(), heldFrame.end())));
    const auto top = heldFrame[peak];

    // The live curve falls from the higher frame at 60 dB/s, timed from the
    // lower frame's arrival (between these two readings of the views' clock);
    // the held one stays. Checked at every reading until it has fallen 6 dB.
    const auto sent = getCurrentTime();
    fixture.source->publishSlope(-40.0f);
    kelvane::test::pumpPending();
    const auto arrived = getCurrentTime();
    float fallen = 0.0f;
    const auto fell = kelvane::test::pumpUntil(
        [&]
        {
            const auto before = getCurrentTime();
            const auto live = fixture.view.getKernel()->readSpectrum().front()[peak];
            const auto after = getCurrentTime();
            fallen = top - live;
            EXPECT_GE(fallen, 60.0f * static_cast<float>(before - arrived) - 0.01f);
            EXPECT_LE(fallen, 60.0f * static_cast<float>(after - sent) + 0.01f);
            return fallen >= 6.0f || ::testing::Test::HasFailure();
        });
    EXPECT_TRUE(fell) << fallen;
    EXPECT_EQ(fixture.view.getPeakHoldKernel()->readSpectrum().front()[peak], top);
    fixture.view.getLivePath()->getDrawingView().drawFrame();
    fixture.view.getHoldPath()->getDrawingView().drawFrame();
    const auto image = kelvane::test::paintToImage(fixture.view);
    kelvane::test::saveArtefact(image, "spectrum-peak-hold");
    // Shown in a window, the views also draw on their own clock.
    EXPECT_GE(fixture.view.getLivePath()->getDrawingView().numPresentedFrames(), 1);
    EXPECT_GE(fixture.view.getHoldPath()->getDrawingView().numPresentedFrames(), 1);
    // Near the bottom of the plot the filled spectrum shows green.
    const auto plot = AnalyzerViewSkeleton::frames(fixture.view.getLocalBounds()).plot;
    EXPECT_GT(rawPixel(image, plot.getX() + 20, plot.getBottom() - 3).getGreen(), 150);
    // The held line's peak where the higher frame put it, over the dark plot.
    const auto frequency = static_cast<float>(peak) * 24000.0f / static_cast<float>(fixture.source->bins - 1);
    const int x = plot.getX() +
                  juce::roundToInt(FreqsToRelativePosition::convert(frequency) * plot.getWidth());
    const int y = plot.getY() +
                  juce::roundToInt(DecibelsToRelativePositions::shared().convert(top) * plot.getHeight());
    int lineAtPeak = 0;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -3; dy <= 3; ++dy)
            lineAtPeak += rawPixel(image, x + dx, y + dy).getGreen() > 150 ? 1 : 0;
    EXPECT_GT(lineAtPeak, 2) << "at " << x << ", " << y;
    int aboveThePeak = 0;
    for (int dy = 8; dy < 30; ++dy)
        aboveThePeak += rawPixel(image, x, y - dy).getGreen() > 150 ? 1 : 0;
    EXPECT_EQ(aboveThePeak, 0);
}

TEST(SpectrumAnalyzerViewWithPeakHold, EveryPressReplacesBothKernelsAndNothingElseDoes)
{
    PeakHoldFixture fixture;
    auto live = fixture.view.getKernel();
    auto held = fixture.view.getPeakHoldKernel();

    // A press on the decibel labels resets just as one on the plot does.
    const auto labels = AnalyzerViewSkeleton::frames(fixture.view.getLocalBounds()).yTickLabels;
    kelvane::test::mouse::press(fixture.view, labels.getCentre().toFloat());
    EXPECT_NE(fixture.view.getKernel(), live);
    EXPECT_NE(fixture.view.getPeakHoldKernel(), held);
    live = fixture.view.getKernel();
    // Drag and release add nothing.
    kelvane::test::mouse::drag(fixture.view, {200.0f, 150.0f});
    kelvane::test::mouse::release(fixture.view, {200.0f, 150.0f});
    EXPECT_EQ(fixture.view.getKernel(), live);

    // A double click resets with its presses.
    const auto beforeDoubleClick = fixture.view.getKernel();
    kelvane::test::mouse::click(fixture.view, {300.0f, 100.0f}, {}, 2);
    EXPECT_NE(fixture.view.getKernel(), beforeDoubleClick);

    // The paths draw from the new kernels.
    fixture.source->publishSlope(-20.0f);
    kelvane::test::pumpPending();
    fixture.view.getHoldPath()->getDrawingView().drawFrame();
    EXPECT_EQ(fixture.view.getHoldPath()->getCoordinator()->spectrumProvider,
              fixture.view.getPeakHoldKernel());
}

} // namespace
