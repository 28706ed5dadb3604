/*
 * Tests a live spectrum kernel and a peak-hold kernel built side by side over one fake provider,
 * which publishes the frames a test hands it and replays the latest to each new subscriber. Both
 * kernels read the fixture's adjustable clock, so setting time.now moves how far the live spectrum
 * has fallen. The peak-hold kernel takes a published frame synchronously, while the live one sees
 * it only after pumpPending. The cases cover the empty start, the provider queries, channel means
 * in decibels, falling, resets on a length change, and a kernel made after a frame.
 */
#include "QuarnUI/Utils/AnimatorTestSupport.h"

#include "QuarnUI/Sources/Services/SpectrumAnalyzerKernel.h"
#include "QuarnUI/Sources/Services/SpectrumAnalyzerPeakHoldKernel.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <optional>

namespace kelvane::test
{
namespace
{

using QuarnBasics::Int;
using QuarnUI::SpectrumFrame;
using Floats = std::vector<float>;

// Publishes the frames the test hands it; a new subscriber gets the latest first.
class FakeSpectrumProvider : public QuarnBasics::SpectrumProviderWithPublisher<SpectrumFrame>
{
public:
    SpectrumFrame readSpectrum() const override { return latest.value_or(SpectrumFrame{}); }
    Int binSize() const override { return bins; }
    Int numChannels() const override { return channels; }
    std::optional<double> sampleRate() const override { return 44100.0; }
    bool isActive() const override { return active; }
    QuarnBasics::AnyPublisher<SpectrumFrame> spectrumPublisher() const override
    {
        // The frame is copied when spectrumPublisher is called, so the replay is the frame that
        // was latest then, not at subscription.
        auto replay = latest;
        auto live = frames.eraseToAnyPublisher();
        return QuarnBasics::AnyPublisher<SpectrumFrame>(
            [replay, live](std::function<void(const SpectrumFrame&)> downstream)
            {
                // Replaying before subscribing live lets a late subscriber start from the current
                // frame and then get every later one in order.
                if (replay)
                    downstream(*replay);
                return live.sink(downstream);
            });
    }

    void publish(const SpectrumFrame& frame)
    {
        // Stored before sending so readSpectrum and any later spectrumPublisher call see this
        // frame.
        latest = frame;
        frames.send(frame);
    }
    // Every channel's bins at one magnitude.
    void publishFlat(float magnitude)
    {
        // One array per channel, each bins long: 2 arrays of 5 with the defaults.
        publish(SpectrumFrame(static_cast<std::size_t>(channels),
                              Floats(static_cast<std::size_t>(bins), magnitude)));
    }

    // Public so a test can change them between reads; the kernels' forwarded queries follow at
    // once.
    Int bins = 5;
    Int channels = 2;
    bool active = true;

private:
    std::optional<SpectrumFrame> latest;
    QuarnBasics::PassthroughSubject<SpectrumFrame> frames;
};

using LiveKernel = QuarnUI::SpectrumAnalyzerKernel<FakeSpectrumProvider>;
using HoldKernel = QuarnUI::SpectrumAnalyzerPeakHoldKernel<FakeSpectrumProvider>;

struct SpectrumAnalyzerKernelTest : ::testing::Test
{
    AnimatorInputs time;
    std::shared_ptr<FakeSpectrumProvider> provider = std::make_shared<FakeSpectrumProvider>();
    // Both kernels share the provider and the clock, so one publish or time change reaches both.
    LiveKernel live{provider, time.clock()};
    HoldKernel hold{provider, time.clock()};

    // Members are destroyed after this body runs, so the pump delivers queued frames while both
    // kernels still exist.
    ~SpectrumAnalyzerKernelTest() override { pumpPending(); }
};

TEST_F(SpectrumAnalyzerKernelTest, BeforeTheFirstFrameBothReadOneArrayOfBinSizeMinusInfinities)
{
    EXPECT_EQ(live.readSpectrum(), SpectrumFrame{Floats(5, minusInfinity)});
    EXPECT_EQ(hold.readSpectrum(), SpectrumFrame{Floats(5, minusInfinity)});
}

TEST_F(SpectrumAnalyzerKernelTest, FacesAreTheProvidersWhileTheSpectrumIsOneArray)
{
    // Not published: the kernel reads the new count straight from the provider.
    provider->channels = 6;
    EXPECT_EQ(live.numChannels(), 6);
    EXPECT_EQ(hold.binSize(), 5);
    EXPECT_EQ(live.sampleRate(), 44100.0);
    provider->active = false;
    EXPECT_FALSE(hold.isActive());
    provider->publishFlat(0.5f);
    pumpPending();
    EXPECT_EQ(live.readSpectrum().size(), 1u);
}

TEST_F(SpectrumAnalyzerKernelTest, EachBinIsTheChannelMeanInDecibels)
{
    // Bin 3 is (2 + 0) / 2 = 1, so 0 dB. Bin 4 is 1e-6 / 2 = 5e-7, so about -126.02 dB. Bin 1 is
    // zero, so minus infinity.
    provider->publish({{1.0f, 0.0f, 0.1f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.1f, 0.0f, 1e-6f}});
    // The peak-hold kernel takes the frame synchronously; the live one on a later pass.
    EXPECT_EQ(live.readSpectrum(), SpectrumFrame{Floats(5, minusInfinity)});
    // Read before the pump to show that the hold already has the frame.
    const auto held = hold.readSpectrum()[0];
    pumpPending();
    const auto shown = live.readSpectrum()[0];
    const Floats expected{-6.0206f, minusInfinity, -20.0f, 0.0f, -126.0206f};
    for (const auto& bins : {held, shown})
    {
        ASSERT_EQ(bins.size(), 5u);
        for (std::size_t i = 0; i < bins.size(); ++i)
            if (std::isinf(expected[i]))
                EXPECT_EQ(bins[i], expected[i]);
            else
                EXPECT_NEAR(bins[i], expected[i], 0.001f) << "bin " << i;
    }
}

TEST_F(SpectrumAnalyzerKernelTest, TheLiveSpectrumFallsAt60DecibelsPerSecondThePeakHoldNever)
{
    provider->publishFlat(0.1f); // -20 dB
    pumpPending();
    // From -20 the live bin falls 60 dB/s: -50 at 0.5 s, and it stops at -80 from 1 s on. The hold
    // stays at -20.
    provider->publishFlat(0.0001f); // -80 dB
    pumpPending();

    struct Read
    {
        double time;
        float live;
    };
    for (const auto read : {Read{0.0, -20.0f}, Read{0.5, -50.0f}, Read{1.0, -80.0f}, Read{7.0, -80.0f}})
    {
        time.now = read.time;
        EXPECT_NEAR(live.readSpectrum()[0][2], read.live, 0.001f) << "at " << read.time;
        EXPECT_NEAR(hold.readSpectrum()[0][2], -20.0f, 0.001f);
    }
}

TEST_F(SpectrumAnalyzerKernelTest, AFrameOfAnotherLengthResetsToThatLengthAndAChannelChangeDoesNot)
{
    provider->publishFlat(1.0f);
    pumpPending();
    // Three bins instead of five: both kernels restart at the new length.
    provider->publish({{0.1f, 0.1f, 0.1f}});
    pumpPending();
    EXPECT_EQ(live.readSpectrum()[0].size(), 3u);
    time.now = 10.0; // the reset dropped the 0 dB: nothing left to fall from
    EXPECT_NEAR(live.readSpectrum()[0][0], -20.0f, 0.001f);
    EXPECT_NEAR(hold.readSpectrum()[0][0], -20.0f, 0.001f);

    // Six channels: the mean is over six, and nothing resets.
    provider->channels = 6;
    // The mean over six is 0.6 / 6 = 0.1, so -20 dB.
    provider->publish(SpectrumFrame{Floats(3, 0.6f), Floats(3, 0.0f), Floats(3, 0.0f), Floats(3, 0.0f),
                                    Floats(3, 0.0f), Floats(3, 0.0f)});
    pumpPending();
    EXPECT_NEAR(hold.readSpectrum()[0][1], -20.0f, 0.001f);
    EXPECT_NEAR(live.readSpectrum()[0][1], -20.0f, 0.001f);
}

TEST_F(SpectrumAnalyzerKernelTest, AKernelMadeAfterAFrameStartsFromIt)
{
    provider->publishFlat(0.1f);
    // Built after the publish, it gets the replayed frame when it subscribes.
    HoldKernel late{provider, time.clock()};
    EXPECT_NEAR(late.readSpectrum()[0][0], -20.0f, 0.001f);
}

} // namespace
} // namespace kelvane::test
