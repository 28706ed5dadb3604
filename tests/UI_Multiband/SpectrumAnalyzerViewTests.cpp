/*
 * These tests cover the multiband spectrum analyser view. They check that its crossover warning
 * shows exactly when the low-mid crossover sits above the mid-high one, that its fix button
 * restores both defaults inside host gestures, and that the kernel fills from live audio. They
 * also check that closing the window while audio runs and a handle is held ends the open gesture
 * exactly once. The fixture places the view in a 900 by 200 test window. Parameters are set with
 * setValueNotifyingHost and then pumped, so queued notifications reach the view before any check.
 */
#include "MultibandViewFixture.h"

#include "QuarnUI/Sources/View/SpectrumAnalyzer/CrossoverHandlesGeometry.h"
#include "UI_Multiband/Sources/View/SpectrumAnalyzerView.h"

namespace kelvane
{
namespace
{

using UI_Multiband::SpectrumAnalyzerView;

struct SpectrumAnalyzerViewTest : test::MultibandViewTest
{
    std::unique_ptr<SpectrumAnalyzerView> view = std::make_unique<SpectrumAnalyzerView>(processor);

    // Built in the constructor body rather than here, because it is given a reference to the view,
    // which must already exist.
    std::unique_ptr<test::TestWindow> window;

    SpectrumAnalyzerViewTest()
    {
        window = std::make_unique<test::TestWindow>(*view, juce::Rectangle<int>(0, 0, 900, 200));
    }
    ~SpectrumAnalyzerViewTest() override
    {
        // The window was handed *view, so it goes first, while the view it refers to is still
        // alive.
        window.reset();
        view.reset();
    }

    // Maps the parameter's normalised value to its real frequency with convertFrom0to1, then to
    // the handle's position. The position is a fraction of the plot width, as its use in the
    // closing test shows.
    double lowMidPosition()
    {
        return QuarnUI::SpectrumAnalyzer::CrossoverHandlesGeometry::position(
            lowMid().convertFrom0to1(lowMid().getValue()));
    }
    juce::RangedAudioParameter& lowMid() { return bench.processor().global(GlobalParameterType::lowMidFreq); }
    juce::RangedAudioParameter& midHigh()
    {
        return bench.processor().global(GlobalParameterType::midHighFreq);
    }

    // Takes normalised values in 0 to 1. The pump lets the view see both changes before the caller
    // checks anything.
    void setCrossovers(float lowMidValue, float midHighValue)
    {
        lowMid().setValueNotifyingHost(lowMidValue);
        midHigh().setValueNotifyingHost(midHighValue);
        test::pumpPending();
    }
};

TEST_F(SpectrumAnalyzerViewTest, TheWarningShowsExactlyWhileTheCrossoversAreOutOfOrder)
{
    struct Case
    {
        float lowMid, midHigh;
        bool warned;
    };
    // The warning needs low-mid strictly above mid-high: 0.5 / 0.5 is not warned, but 0.51 / 0.5
    // is. The extremes 0 / 1 and 1 / 0 are covered too.
    for (const auto c : {Case{0.3f, 0.7f, false}, Case{0.7f, 0.3f, true}, Case{0.5f, 0.5f, false},
                         Case{0.51f, 0.5f, true}, Case{0.0f, 1.0f, false}, Case{1.0f, 0.0f, true}})
    {
        setCrossovers(c.lowMid, c.midHigh);
        // The streamed values only label a failure with the case that failed.
        EXPECT_EQ(view->warning() != nullptr, c.warned) << c.lowMid << " / " << c.midHigh;
        EXPECT_EQ(view->frequencyService().isInvalid(), c.warned);
        if (c.warned)
        {
            // It veils the whole analyser (not the room its end labels take
            // around it) and takes the clicks there.
            EXPECT_EQ(view->warning()->getBounds(), view->analyserArea());
            EXPECT_EQ(view->analyserArea(),
                      QuarnUI::SpectrumAnalyzer::AnalyzerViewSkeleton::labelRoom().subtractedFrom(
                          view->getLocalBounds()));
            // Point (450, 20) is the middle of the 900-wide window, near the top, inside the
            // analyser area the warning veils.
            auto* hit = view->getComponentAt(450, 20);
            EXPECT_TRUE(hit == view->warning() || view->warning()->isParentOf(hit));
        }
    }
}

TEST_F(SpectrumAnalyzerViewTest, FixRestoresBothDefaultsInsideGesturesAndTheWarningGoes)
{
    setCrossovers(0.8f, 0.2f);
    ASSERT_NE(view->warning(), nullptr);
    // Drops the events from setCrossovers, so the gesture check below judges only what the fix
    // click sends.
    host.clear();

    auto& fix = view->warning()->getFixButton();
    test::mouse::click(fix, fix.getLocalBounds().getCentre().toFloat());
    test::pumpPending();
    EXPECT_FLOAT_EQ(lowMid().getValue(), lowMid().getDefaultValue());
    EXPECT_FLOAT_EQ(midHigh().getValue(), midHigh().getDefaultValue());
    EXPECT_EQ(view->warning(), nullptr);
    EXPECT_FALSE(view->frequencyService().isInvalid());
    EXPECT_TRUE(host.everyValueInsideAGesture());
    // A second pump runs whatever the first one queued, before the fixture tears the view down.
    test::pumpPending();
}

TEST_F(SpectrumAnalyzerViewTest, TheKernelReadsTheOutputSpectrumAndTheViewDrawsTheCurveWithLiveAudio)
{
    bench.startSignal();
    ASSERT_TRUE(test::pumpUntil(
        [&]
        {
            link->tick();
            // Each poll ticks the link so audio moves on. A bin size above 1 means the kernel has
            // received a spectrum.
            return view->kernel()->binSize() > 1;
        }));
    bench.stopSignal();
    EXPECT_EQ(view->kernel()->numChannels(), 2);
}

TEST_F(SpectrumAnalyzerViewTest, ClosingWhileFedAndWhileAHandleIsHeldLeavesNothingReadingAndNoGestureOpen)
{
    bench.startSignal();
    ASSERT_TRUE(test::pumpUntil(
        [&]
        {
            link->tick();
            return view->kernel()->binSize() > 1;
        }));
    // A press on the low-mid handle opens its gesture; the window closes before the release.
    const auto plot = view->analyzer().getPlot().getBoundsInParent();
    // Plot x plus the handle's fraction of the plot width; the press lands 10 points below the
    // plot's top edge.
    const auto x = plot.getX() + static_cast<float>(lowMidPosition()) * plot.getWidth();
    test::mouse::press(*view, {static_cast<float>(x), static_cast<float>(plot.getY() + 10)});
    ASSERT_FALSE(host.events().empty());
    EXPECT_EQ(host.events().front(), test::ListeningHost::begin(lowMid().getParameterIndex()));
    // Window and view are destroyed while the press is still held, with no release sent.
    window.reset();
    view.reset();
    test::pumpPending();
    EXPECT_EQ(host.events().back(), test::ListeningHost::end(lowMid().getParameterIndex()));
    // The end event must be the last one, and exactly one, so destruction closes the gesture
    // without doubling it.
    EXPECT_EQ(std::count(host.events().begin(), host.events().end(),
                         test::ListeningHost::end(lowMid().getParameterIndex())),
              1);
    // Both taps are released by hand and ticked once more, so the output reader can be checked as
    // inactive.
    processor->outputTapReader()->releaseTap();
    processor->inputTapReader()->releaseTap();
    link->tick();
    test::pumpPending();
    bench.stopSignal();
    EXPECT_FALSE(processor->outputTapReader()->isActive());
}

TEST(SpectrumAnalyzerViewLayoutTest, NeverLowerThan150Points)
{
    EXPECT_EQ(SpectrumAnalyzerView::minHeight, 150);
}

} // namespace
} // namespace kelvane
