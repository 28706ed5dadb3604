/*
 * Checks the level meter view against MeterSource, a source whose peak, RMS and hold levels are
 * constant per channel for whatever channel count it currently holds. The tests cover the grid
 * layout numbers, the pixels drawn over an opaque parent, and how a channel count reaches the
 * view. MeterSource's announce stores the new count and sends it through its subject. The meter
 * rebuilds its coordinator and grid only once that count has reached the message thread, so the
 * tests pump the message loop before checking. Pixel checks read a snapshot of the parent, so any
 * spot the meter leaves undrawn shows the parent's own fill.
 */
#include "QuarnUI/Metal/RenderTestHelpers.h"
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterView.h"

#include "support/MessageLoop.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace
{

using QuarnUI::test::rawPixel;
using QuarnUI::test::screen;

using namespace QuarnUI;
using namespace QuarnUI::LevelMeter;

// Serves both as the levels provider and as the channel-count provider. Every level vector has one
// entry per current channel, so the vectors always match what numChannels reports.
class MeterSource : public QuarnBasics::LevelsProvider, public QuarnBasics::OptionalNumChannelsProvider
{
public:
    // A nullopt count means the provider reports no channels. With announces false the meter gets
    // no publisher and so never hears of later counts.
    explicit MeterSource(std::optional<QuarnBasics::Int> count, bool announces = true)
        : channels(count), withPublisher(announces)
    {
    }

    // Constant values (-6, -12 and 0 dB) keep the expected pixels stable whatever the channel
    // count.
    std::vector<float> peaksDB() const override { return levels(-6.0f); }
    std::vector<float> rmsDB() const override { return levels(-12.0f); }
    std::vector<float> peakHoldsDB() const override { return levels(0.0f); }
    std::optional<QuarnBasics::Int> numChannels() const override { return channels; }
    std::optional<QuarnBasics::AnyPublisher<QuarnBasics::Int>> numChannelsPublisher() const override
    {
        // The WithoutChannelAnnouncements test relies on this branch: numChannels still says 2,
        // yet the meter is expected to draw nothing.
        if (!withPublisher)
            return std::nullopt;
        return counts.eraseToAnyPublisher();
    }

    void announce(QuarnBasics::Int count)
    {
        // The count is stored before it is sent, so a subscriber that reads numChannels or the
        // level vectors on receipt already sees the new size.
        channels = count;
        counts.send(count);
    }

    std::optional<QuarnBasics::Int> channels;
    bool withPublisher;
    // The subject behind numChannelsPublisher; each announce sends through it.
    QuarnBasics::PassthroughSubject<QuarnBasics::Int> counts;

private:
    std::vector<float> levels(float value) const
    {
        // With no count, value_or(0) yields empty vectors.
        return std::vector<float>(static_cast<std::size_t>(channels.value_or(0)), value);
    }
};

// An opaque parent filled with one colour, so any pixel the meter leaves alone reads back as red
// 0x60 and green 0x40.
class Behind : public juce::Component
{
public:
    Behind() { setOpaque(true); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff604020)); }
};

TEST(LevelMeterView, GridOfTwoChannels)
{
    // For 2 channels and width 200, the vertical lines fall on the channel borders at 0, 0.5 and
    // 1. The horizontal lines sit at the top, at the 0.2385 mark and at the bottom.
    const auto props = gridProps(2, 200.0);
    EXPECT_EQ(props.verticalLines, (std::vector<double>{0.0, 0.5, 1.0}));
    ASSERT_EQ(props.horizontalLines.size(), 3u);
    EXPECT_EQ(props.horizontalLines[0], 0.0);
    EXPECT_NEAR(props.horizontalLines[1], 0.2385, 1.0e-4);
    EXPECT_EQ(props.horizontalLines[2], 1.0);
    EXPECT_DOUBLE_EQ(props.lineWidth, 6.0); // 3 % of the width
    EXPECT_EQ(props.lineColor, Color::gray());

    // Zero channels give no lines at all, not even the two outer ones.
    EXPECT_TRUE(gridProps(0, 200.0).verticalLines.empty());
    EXPECT_TRUE(gridProps(0, 200.0).horizontalLines.empty());
}

TEST(LevelMeterView, WithoutChannelAnnouncementsShowsNothing)
{
    Behind parent;
    parent.setSize(100, 100);
    // The meter has two channels but no publisher, and the test expects it to leave the whole
    // parent showing.
    LevelMeterView<MeterSource> meter(std::make_shared<MeterSource>(2, false));
    parent.addAndMakeVisible(meter);
    meter.setBounds(parent.getLocalBounds());
    // One frame is drawn explicitly, so the snapshot holds a frame the meter has rendered.
    meter.getIndicatorView().getDrawingView().drawFrame();
    const auto image = parent.createComponentSnapshot(parent.getLocalBounds());
    // An inner point, a point on the bottom row and a point on the top row all must still show the
    // parent's fill.
    for (const auto& [x, y] : {std::pair{10, 10}, {50, 90}, {50, 0}})
    {
        EXPECT_EQ(rawPixel(image, x, y).getRed(), 0x60);
        EXPECT_EQ(rawPixel(image, x, y).getGreen(), 0x40);
    }
}

TEST(LevelMeterView, BackgroundBarsAndGrid)
{
    Behind parent;
    parent.setSize(200, 300);
    LevelMeterView<MeterSource> meter(std::make_shared<MeterSource>(2));
    parent.addAndMakeVisible(meter);
    meter.setBounds(parent.getLocalBounds());
    meter.getIndicatorView().getDrawingView().drawFrame();
    const auto image = parent.createComponentSnapshot(parent.getLocalBounds());
    // Saves the snapshot as a test artefact for inspection; it has no effect on the checks.
    kelvane::test::saveArtefact(image, "level-meter-two-channels");

    // Above the bars: the background.
    EXPECT_EQ(rawPixel(image, 50, 30).getRed(), 0x19);
    // Under the RMS bar: bright green.
    EXPECT_GT(rawPixel(image, 50, 250).getGreen(), 240);
    // The middle column border: grey grid over everything.
    const auto border = rawPixel(image, 100, 30);
    // The tolerance of 2 allows for the grey stroke being blended with whatever lies beneath it.
    EXPECT_NEAR(border.getRed(), 0x8e, 2);
    EXPECT_NEAR(border.getBlue(), 0x93, 2);
    // The zero-dB line crosses at 0.2385 of the height.
    EXPECT_NEAR(rawPixel(image, 50, 72).getRed(), 0x8e, 2);
}

TEST(LevelMeterView, ANewChannelCountRebuildsTheBuffersBeforeTheNextFrame)
{
    auto source = std::make_shared<MeterSource>(2);
    LevelMeterView<MeterSource> meter(source);
    meter.setSize(120, 100);
    auto& view = meter.getIndicatorView().getDrawingView();
    view.drawFrame();
    EXPECT_EQ(view.numPresentedFrames(), 1);

    // Announced from another thread, as the engine does while preparing.
    std::thread([&] { source->announce(6); }).join();
    // Until the count arrives on the message thread the frames are skipped,
    // never drawn with mismatched buffers.
    view.drawFrame();
    // The announcement has not yet reached the message thread, so this frame is skipped and the
    // presented count stays at 1.
    EXPECT_EQ(view.numPresentedFrames(), 1);
    // pumpUntil turns the message loop until the predicate holds and reports whether it did. The
    // ASSERT stops the test if the count never arrives.
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return meter.getNumChannels() == 6; }));
    EXPECT_EQ(meter.getIndicatorView().getCoordinator()->numChannels, 6);
    // Six channels give seven vertical lines, one on each channel border including both edges.
    EXPECT_EQ(meter.getGrid().getProps().verticalLines.size(), 7u);
    view.drawFrame();
    EXPECT_EQ(view.numPresentedFrames(), 2);

    // No channels: no coordinator, background only.
    source->announce(0);
    // The announcement of zero likewise reaches the meter only after the loop is pumped.
    ASSERT_TRUE(kelvane::test::pumpUntil([&] { return meter.getNumChannels() == 0; }));
    EXPECT_EQ(meter.getIndicatorView().getCoordinator(), nullptr);
    EXPECT_TRUE(meter.getGrid().getProps().verticalLines.empty());
}

TEST(LevelMeterView, StartsFromTheProvidersCountOrZero)
{
    // The starting count comes from numChannels before any announcement. A nullopt counts as 0,
    // which leaves the indicator without a coordinator.
    LevelMeterView<MeterSource> none(std::make_shared<MeterSource>(std::nullopt));
    EXPECT_EQ(none.getNumChannels(), 0);
    EXPECT_EQ(none.getIndicatorView().getCoordinator(), nullptr);
    LevelMeterView<MeterSource> twelve(std::make_shared<MeterSource>(12));
    EXPECT_EQ(twelve.getNumChannels(), 12);
    EXPECT_EQ(twelve.getIndicatorView().getCoordinator()->numChannels, 12);
}

} // namespace
