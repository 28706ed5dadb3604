#include "QuarnUI/FakeTap.h"
#include "QuarnUI/Utils/AnimatorTestSupport.h"

#include "QuarnUI/Sources/Services/LevelMeterKernel.h"
#include "QuarnUI/Sources/Services/TapReader.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace kelvane::test
{
namespace
{

using Reader = QuarnUI::TapReader<FakeTap, PlainBuffer>;
using Kernel = QuarnUI::LevelMeterKernel<Reader>;
using Floats = std::vector<float>;

PlainBuffer sineBuffer(int channels, int length, int period, float amplitude)
{
    PlainBuffer buffer(static_cast<std::size_t>(channels));
    for (auto& channel : buffer)
        for (int i = 0; i < length; ++i)
            channel.push_back(amplitude * static_cast<float>(std::sin(2.0 * M_PI * i / period)));
    return buffer;
}

void expectDecibels(const Floats& actual, const Floats& expected, float tolerance = 0.01f)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        if (std::isinf(expected[i]))
            EXPECT_EQ(actual[i], expected[i]) << "channel " << i;
        else
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
    }
}

TEST(LevelMeterKernelMappingTest, PeaksAndRMSOfKnownBuffersInDecibels)
{
    struct Case
    {
        const char* name;
        PlainBuffer buffer;
        Floats peaks;
        Floats rms;
    };
    const Case cases[] = {
        {"halves and quarters",
         {Floats(64, 0.5f), Floats(64, 0.25f)},
         {-6.0206f, -12.0412f},
         {-6.0206f, -12.0412f}},
        // A period of 64 samples reaches exactly 1.0 at sample 16.
        {"full-scale sine", sineBuffer(2, 4096, 64, 1.0f), {0.0f, 0.0f}, {-3.0103f, -3.0103f}},
        {"silence", makeZeros(3, 512), Floats(3, minusInfinity), Floats(3, minusInfinity)},
        {"no samples", makeZeros(2, 0), Floats(2, minusInfinity), Floats(2, minusInfinity)},
        {"no channels", {}, {}, {}},
        {"one sample at 2.0", {{2.0f}}, {6.0206f}, {6.0206f}},
        // A peak is the largest absolute sample: negative halves of a wave count.
        {"all negative", {Floats(64, -0.5f)}, {-6.0206f}, {-6.0206f}},
        {"mixed, the negative one largest", {{0.1f, -0.9f, 0.25f}}, {-0.9151f}, {-5.3141f}},
        {"one sample at -2.0", {{-2.0f}}, {6.0206f}, {6.0206f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectDecibels(Kernel::getPeaksDecibels(c.buffer), c.peaks);
        expectDecibels(Kernel::getRMSDecibels(c.buffer), c.rms);
    }
}

struct LevelMeterKernelTest : ::testing::Test
{
    AnimatorInputs time; // only its clock
    std::shared_ptr<FakeTap> tap = std::make_shared<FakeTap>();
    std::shared_ptr<Reader> reader = std::make_shared<Reader>(tap, makeZeros);
    std::shared_ptr<Kernel> kernel;

    LevelMeterKernelTest()
    {
        kernel = Kernel::create(reader, time.clock());
        pumpPending(); // the reader's first (silent) buffer
    }
    ~LevelMeterKernelTest() override
    {
        kernel.reset();
        pumpPending();
    }

    // The tap delivers one buffer with these channel levels at that time.
    void playAt(double when, Floats levels)
    {
        time.now = when;
        tap->signal = [levels](Int c, Int) { return levels[static_cast<std::size_t>(c)]; };
        tap->readable = 1024;
        reader->update(1024);
        pumpPending();
    }
};

TEST_F(LevelMeterKernelTest, StartsSilentThenShowsEachBuffersLevels)
{
    expectDecibels(kernel->peaksDB(), Floats(2, minusInfinity));
    expectDecibels(kernel->rmsDB(), Floats(2, minusInfinity));
    expectDecibels(kernel->peakHoldsDB(), Floats(2, minusInfinity));
    EXPECT_EQ(kernel->maxPeakDBAfterReset(), minusInfinity);
    EXPECT_EQ(kernel->numChannels(), 2);

    playAt(1.0, {0.5f, 0.25f});
    expectDecibels(kernel->peaksDB(), {-6.0206f, -12.0412f});
    expectDecibels(kernel->rmsDB(), {-6.0206f, -12.0412f});
    expectDecibels(kernel->peakHoldsDB(), {-6.0206f, -12.0412f});
}

TEST_F(LevelMeterKernelTest, LevelsFallAt80DecibelsPerSecondWithoutALowerBound)
{
    playAt(1.0, {0.5f, 1.0f});
    playAt(1.0, {0.0f, 0.0f});
    time.now = 1.25;
    expectDecibels(kernel->peaksDB(), {-26.0206f, -20.0f});
    expectDecibels(kernel->rmsDB(), {-26.0206f, -20.0f});
    time.now = 11.0;
    expectDecibels(kernel->peaksDB(), {-806.0206f, -800.0f}, 0.1f);
}

TEST_F(LevelMeterKernelTest, APeakIsHeldForMoreThan0Point8SecondsThenFallsToTheLatestPeak)
{
    playAt(0.0, {0.5f, 0.5f}); // -6.02
    playAt(0.5, {0.1f, 0.1f}); // -20: held
    playAt(0.8, {0.1f, 0.1f}); // exactly the hold's end: still held
    expectDecibels(kernel->peakHoldsDB(), Floats(2, -6.0206f));
    playAt(0.9, {0.1f, 0.1f}); // expired: the held value drops to -20 ...
    time.now = 1.0;            // ... and the shown hold falls towards it at 80 dB/s
    expectDecibels(kernel->peakHoldsDB(), Floats(2, -6.0206f - 8.0f));
    time.now = 2.0;
    expectDecibels(kernel->peakHoldsDB(), Floats(2, -20.0f));
}

TEST_F(LevelMeterKernelTest, TheMaximumPeakRisesAtOnceUntilAReset)
{
    std::vector<std::string> events;
    auto changes = kernel->objectWillChange.sink(
        [&] { events.push_back("will change from " + std::to_string(kernel->maxPeakDBAfterReset())); });

    time.now = 1.0;
    tap->level = 0.5f;
    tap->readable = 1024;
    reader->update(1024); // no pump: the maximum follows synchronously
    EXPECT_NEAR(kernel->maxPeakDBAfterReset(), -6.0206f, 0.001f);
    EXPECT_EQ(events, std::vector<std::string>{"will change from -inf"});

    playAt(2.0, {0.25f, 0.25f}); // lower: no change
    EXPECT_NEAR(kernel->maxPeakDBAfterReset(), -6.0206f, 0.001f);
    EXPECT_EQ(events.size(), 1u);

    kernel->resetPeaks();
    EXPECT_EQ(kernel->maxPeakDBAfterReset(), minusInfinity);
    expectDecibels(kernel->peakHoldsDB(), Floats(2, -6.0206f)); // the animators are left alone
    playAt(3.0, {0.0f, 0.0f});                                  // silence sets nothing
    EXPECT_EQ(kernel->maxPeakDBAfterReset(), minusInfinity);
    playAt(4.0, {0.1f, 0.25f});
    EXPECT_NEAR(kernel->maxPeakDBAfterReset(), -12.0412f, 0.001f);
}

TEST_F(LevelMeterKernelTest, ACountNoticeFromThePreparingThreadResetsEveryLevelOnTheMessageThread)
{
    playAt(1.0, {1.0f, 1.0f});
    std::vector<std::pair<Int, bool>> announced;
    auto counts = kernel->numChannelsPublisher()->sink(
        [&](Int c)
        { announced.emplace_back(c, juce::MessageManager::getInstance()->isThisTheMessageThread()); });

    std::thread preparing([&] { tap->announceChannels(6); });
    preparing.join();
    EXPECT_EQ(kernel->peaksDB().size(), 2u); // not yet: the notice waits for the message thread
    pumpPending();

    EXPECT_EQ(announced, (std::vector<std::pair<Int, bool>>{{6, true}}));
    for (const auto& levels : {kernel->peaksDB(), kernel->rmsDB(), kernel->peakHoldsDB()})
        expectDecibels(levels, Floats(6, minusInfinity));
    EXPECT_EQ(kernel->maxPeakDBAfterReset(), 0.0f); // untouched by a count
}

TEST_F(LevelMeterKernelTest, OfSeveralQueuedCountNoticesOnlyTheLatestIsApplied)
{
    std::vector<Int> announced;
    auto counts = kernel->numChannelsPublisher()->sink([&](Int c) { announced.push_back(c); });
    std::thread preparing(
        [&]
        {
            for (const Int c : {6, 1, 4})
                tap->announceChannels(c);
        });
    preparing.join();
    pumpPending();
    EXPECT_EQ(announced, std::vector<Int>{4});
    EXPECT_EQ(kernel->peaksDB().size(), 4u);

    tap->announceChannels(3); // on the message thread: at once
    EXPECT_EQ(announced, (std::vector<Int>{4, 3}));
}

// The preparing thread changes the layout while the message thread reads the
// last stereo buffer, so the new count's notice is queued before that buffer's
// levels: the levels of the old layout bring no old bars back, and the next
// audio shows the new ones.
TEST_F(LevelMeterKernelTest, ABufferReadAsTheLayoutChangesBringsNoOldBarsBackAfterTheNewCount)
{
    bool changed = false;
    tap->signal = [&](Int, Int)
    {
        if (!changed)
        {
            changed = true;
            std::thread preparing([&] { tap->announceChannels(4); });
            preparing.join();
        }
        return 0.5f;
    };
    tap->readable = 1024;
    reader->update(1024);
    ASSERT_TRUE(changed);
    pumpPending();
    for (const auto& levels : {kernel->peaksDB(), kernel->rmsDB(), kernel->peakHoldsDB()})
        expectDecibels(levels, Floats(4, minusInfinity));

    playAt(2.0, Floats(4, 0.5f));
    for (const auto& levels : {kernel->peaksDB(), kernel->rmsDB(), kernel->peakHoldsDB()})
        expectDecibels(levels, Floats(4, -6.0206f));
}

// For the sanitizer build: a notice or buffer that reached the freed kernel
// would be a use after free. Here only the release itself is checked (nothing
// queued keeps it).
TEST_F(LevelMeterKernelTest, QueuedNoticesAndBuffersTouchNoFreedKernelUnderTheSanitizer)
{
    tap->readable = 1024;
    reader->update(1024); // posts the mapped levels
    std::thread preparing([&] { tap->announceChannels(6); });
    preparing.join();
    std::weak_ptr<Kernel> weak = kernel;
    kernel.reset();
    EXPECT_TRUE(weak.expired());
    pumpPending();
}

TEST(LevelMeterKernelDeathTest, AProviderWithoutAChannelCountIsAProgrammingError)
{
    auto reader = std::make_shared<Reader>(std::make_shared<FakeTap>(), makeZeros);
    reader->releaseTap();
    EXPECT_DEATH(Kernel::create(reader), "no channel-count publisher");
}

} // namespace
} // namespace kelvane::test
