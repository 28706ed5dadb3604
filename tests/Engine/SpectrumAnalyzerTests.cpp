/*
 * Checks how SpectrumAnalyzer turns fed samples into frames of per-bin magnitudes and hands them
 * to its listeners. FrameRecorder keeps a copy of every frame and the analyzer that sent it, and
 * expectedFrames gives the count the tests expect: the first frame after fftSize samples, then one
 * per further fftSize / 2. The tests cover the reported sizes, frame timing under any block split,
 * levels for constant and bin-centred sine input, channel mismatch, NaN input, and listener order
 * and removal during a callback. They also check that addSamples neither allocates nor locks, that
 * the Linux transform matches FFTW bit for bit, destruction notification, and rejection of bad
 * construction arguments.
 */
#include "Engine/SpectrumAnalyzer.h"

#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <juce_dsp/juce_dsp.h>

#if JUCE_LINUX
#include <fftw3.h>
#endif

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{

using kelvane::SpectrumAnalyzer;

// Keeps a copy of every frame it is told of.
class FrameRecorder : public SpectrumAnalyzer::IListener
{
public:
    // The frame is copied into a buffer of its own, so the recording outlives the analyzer's
    // reference to it.
    void onAnalysisFrame(SpectrumAnalyzer* analyzer, const SpectrumAnalyzer::SpectrumData& frame) override
    {
        analyzers.push_back(analyzer);
        frames.emplace_back(frame);
    }

    std::vector<SpectrumAnalyzer*> analyzers;
    std::vector<juce::AudioBuffer<float>> frames;
};

// Example with fftSize 1024 and 3000 samples: 1 + (3000 - 1024) / 512 = 1 + 3 = 4 frames. Fewer
// than fftSize samples give 0.
int expectedFrames(int samplesFed, int fftSize)
{
    return samplesFed < fftSize ? 0 : 1 + (samplesFed - fftSize) / (fftSize / 2);
}

// Zero channels or zero samples give an empty buffer, which the tests use as an empty block.
juce::AudioBuffer<float> constant(int channels, int numSamples, float value)
{
    juce::AudioBuffer<float> buffer(channels, numSamples);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), value, numSamples);
    return buffer;
}

TEST(SpectrumAnalyzerTest, ReportsItsDimensions)
{
    struct Case
    {
        int channels, order, size, bins;
    };
    // Bins are size / 2 + 1, so order 1 gives 2 bins. A zero-channel analyzer is accepted, and the
    // overlap count is 1 in every case.
    for (const auto& c :
         {Case{2, 13, 8192, 4097}, Case{6, 10, 1024, 513}, Case{1, 1, 2, 2}, Case{0, 4, 16, 9}})
    {
        SpectrumAnalyzer analyzer(c.channels, c.order);
        EXPECT_EQ(analyzer.getNumChannels(), c.channels);
        EXPECT_EQ(analyzer.getFFTOrder(), c.order);
        EXPECT_EQ(analyzer.getFFTSize(), c.size);
        EXPECT_EQ(analyzer.getBinSize(), c.bins);
        EXPECT_EQ(analyzer.getFFTOverlapCount(), 1);
    }
}

// The first frame after fftSize samples, then one per further fftSize / 2,
// however the samples are split into blocks.
TEST(SpectrumAnalyzerTest, FrameCountDependsOnlyOnTheSamplesFed)
{
    const std::vector<std::vector<int>> patterns{
        {1}, {7}, {100}, {512}, {513}, {1024}, {3000}, {5000}, {1, 1023, 3, 700, 2000, 0, 511},
    };
    for (const auto& pattern : patterns)
    {
        SpectrumAnalyzer analyzer(2, 10);
        FrameRecorder recorder;
        analyzer.addListener(&recorder);
        int fed = 0;
        // The pattern repeats until at least 12000 samples are fed, including a zero-sized block
        // in the last pattern. The count is checked after each call, so every frame must be
        // delivered within the addSamples call that completes it.
        for (int call = 0; fed < 12000; ++call)
        {
            const int n = pattern[static_cast<std::size_t>(call) % pattern.size()];
            analyzer.addSamples(constant(2, n, 0.25f));
            fed += n;
            ASSERT_EQ(static_cast<int>(recorder.frames.size()), expectedFrames(fed, 1024))
                << "block " << n << " after " << fed << " samples";
        }
        for (const auto& frame : recorder.frames)
        {
            EXPECT_EQ(frame.getNumChannels(), 2);
            EXPECT_EQ(frame.getNumSamples(), 513);
        }
        // The listener receives the analyzer itself as its first argument.
        EXPECT_EQ(recorder.analyzers.front(), &analyzer);
    }
}

TEST(SpectrumAnalyzerTest, OneLongCallYieldsEveryFrameItCompletes)
{
    SpectrumAnalyzer analyzer(1, 13);
    FrameRecorder recorder;
    analyzer.addListener(&recorder);

    // With fftSize 8192 the hop is 4096: 1 + (20000 - 8192) / 4096 = 1 + 2 = 3 frames from one
    // call.
    analyzer.addSamples(constant(1, 20000, 0.5f));
    EXPECT_EQ(recorder.frames.size(), 3u);
    // 7712 samples are left, so the next frame needs 480 more.
    analyzer.addSamples(constant(1, 479, 0.5f));
    EXPECT_EQ(recorder.frames.size(), 3u);
    // 20480 samples in all gives 1 + 12288 / 4096 = 4, so the 480th extra sample completes the
    // fourth frame.
    analyzer.addSamples(constant(1, 1, 0.5f));
    EXPECT_EQ(recorder.frames.size(), 4u);
    // An empty block leaves the count unchanged.
    analyzer.addSamples(constant(1, 0, 0.5f));
    EXPECT_EQ(recorder.frames.size(), 4u);
}

TEST(SpectrumAnalyzerTest, ConstantInputReadsItsLevelInBinZero)
{
    // Order 1 tests the smallest transform, with 2 samples and 2 bins.
    for (int order : {1, 2, 8, 13})
    {
        SpectrumAnalyzer analyzer(2, order);
        FrameRecorder recorder;
        analyzer.addListener(&recorder);
        juce::AudioBuffer<float> buffer(2, 1 << order);
        juce::FloatVectorOperations::fill(buffer.getWritePointer(0), 1.0f, buffer.getNumSamples());
        juce::FloatVectorOperations::fill(buffer.getWritePointer(1), -0.5f, buffer.getNumSamples());
        analyzer.addSamples(buffer);

        ASSERT_EQ(recorder.frames.size(), 1u) << "order " << order;
        const auto& frame = recorder.frames.front();
        EXPECT_NEAR(frame.getSample(0, 0), 1.0f, 1.0e-4f) << "order " << order;
        // The second channel is fed -0.5 but reads 0.5, because the frame holds magnitudes.
        EXPECT_NEAR(frame.getSample(1, 0), 0.5f, 1.0e-4f) << "order " << order;
        // Far from DC the window leaves next to nothing.
        for (int k = 4; k < frame.getNumSamples(); ++k)
            ASSERT_LT(frame.getSample(0, k), 1.0e-3f) << "order " << order << " bin " << k;
    }
}

TEST(SpectrumAnalyzerTest, SineCentredOnABinReadsHalfItsAmplitudeThere)
{
    struct Case
    {
        int bin;
        float amplitude;
    };
    constexpr int order = 11;
    constexpr int size = 1 << order;
    // Each channel's sine completes exactly bin cycles per fftSize samples, so it lies on a bin
    // centre in every frame.
    const std::vector<Case> channels{{50, 1.0f}, {200, 0.5f}, {1000, 0.1f}};

    SpectrumAnalyzer analyzer(static_cast<int>(channels.size()), order);
    FrameRecorder recorder;
    analyzer.addListener(&recorder);

    // Several overlapping frames from blocks of an odd size.
    juce::AudioBuffer<float> buffer(static_cast<int>(channels.size()), 333);
    // t is the absolute sample index, so each sine stays continuous across blocks.
    int t = 0;
    for (int block = 0; block < 30; ++block)
    {
        for (std::size_t ch = 0; ch < channels.size(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample(static_cast<int>(ch), i,
                                 channels[ch].amplitude *
                                     static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi *
                                                                 channels[ch].bin * (t + i) / size)));
        t += buffer.getNumSamples();
        analyzer.addSamples(buffer);
    }
    // 30 blocks of 333 is 9990 samples; with size 2048 and hop 1024 that is 1 + 7942 / 1024 = 8
    // frames.
    ASSERT_EQ(static_cast<int>(recorder.frames.size()), expectedFrames(t, size));

    for (const auto& frame : recorder.frames)
        for (std::size_t ch = 0; ch < channels.size(); ++ch)
        {
            const int c = static_cast<int>(ch);
            const auto [bin, amplitude] = channels[ch];
            const float* magnitudes = frame.getReadPointer(c);
            // The tolerance is 1% of the channel's amplitude, so the quiet 0.1 channel is held to
            // the same relative accuracy.
            EXPECT_NEAR(magnitudes[bin], amplitude / 2.0f, amplitude * 0.01f);
            EXPECT_NEAR(magnitudes[bin - 1], amplitude / 4.0f, amplitude * 0.01f);
            EXPECT_NEAR(magnitudes[bin + 1], amplitude / 4.0f, amplitude * 0.01f);
            const auto peak = std::max_element(magnitudes, magnitudes + frame.getNumSamples()) - magnitudes;
            EXPECT_EQ(peak, bin);
            // Six bins off the peak, at DC and at the last bin (size / 2), the level must be below
            // 0.1% of the amplitude.
            for (int k : {0, bin - 6, bin + 6, size / 2})
                EXPECT_LT(magnitudes[k], amplitude * 1.0e-3f) << "bin " << k;
        }
}

TEST(SpectrumAnalyzerTest, ChannelsBeyondEitherSideAreIgnored)
{
    // A block with more channels: the extra ones never reach the frames.
    {
        SpectrumAnalyzer analyzer(2, 6);
        FrameRecorder recorder;
        analyzer.addListener(&recorder);
        // Four channels hold 1 to 4. Sixty-four samples is exactly one frame at order 6, and only
        // channels 0 and 1 may show.
        juce::AudioBuffer<float> wide(4, 64);
        for (int ch = 0; ch < 4; ++ch)
            juce::FloatVectorOperations::fill(wide.getWritePointer(ch), static_cast<float>(ch + 1), 64);
        analyzer.addSamples(wide);
        ASSERT_EQ(recorder.frames.size(), 1u);
        EXPECT_EQ(recorder.frames[0].getNumChannels(), 2);
        EXPECT_NEAR(recorder.frames[0].getSample(0, 0), 1.0f, 1.0e-4f);
        EXPECT_NEAR(recorder.frames[0].getSample(1, 0), 2.0f, 1.0e-4f);
    }
    // With fewer, channels that are never fed analyse as silence.
    {
        SpectrumAnalyzer analyzer(3, 6);
        FrameRecorder recorder;
        analyzer.addListener(&recorder);
        // 200 samples at size 64 with hop 32 gives 1 + 136 / 32 = 5 frames.
        analyzer.addSamples(constant(1, 200, 1.0f));
        ASSERT_EQ(recorder.frames.size(), static_cast<std::size_t>(expectedFrames(200, 64)));
        for (const auto& frame : recorder.frames)
        {
            EXPECT_NEAR(frame.getSample(0, 0), 1.0f, 1.0e-4f);
            for (int ch = 1; ch < 3; ++ch)
                EXPECT_EQ(frame.getMagnitude(ch, 0, frame.getNumSamples()), 0.0f);
        }
    }
}

TEST(SpectrumAnalyzerTest, SamplesThatAreNotNumbersSpoilOnlyTheFramesHoldingThem)
{
    SpectrumAnalyzer analyzer(1, 6);
    FrameRecorder recorder;
    analyzer.addListener(&recorder);

    auto block = constant(1, 64, 1.0f);
    // The NaN sits at sample 10, inside the first frame only.
    block.setSample(0, 10, std::numeric_limits<float>::quiet_NaN());
    analyzer.addSamples(block);
    // Frames cover samples 0-63, 32-95, 64-127 and 96-159: only the first
    // holds the bad sample.
    analyzer.addSamples(constant(1, 96, 1.0f));
    ASSERT_EQ(recorder.frames.size(), 4u);
    // The NaN spreads at least into bin 0 of the frame holding it.
    EXPECT_TRUE(std::isnan(recorder.frames[0].getSample(0, 0)));
    for (std::size_t f = 1; f < 4; ++f)
        EXPECT_NEAR(recorder.frames[f].getSample(0, 0), 1.0f, 1.0e-4f) << "frame " << f;
}

TEST(SpectrumAnalyzerTest, ListenersAreToldLatestFirstOnceEach)
{
    std::vector<std::string> log;
    struct Named : SpectrumAnalyzer::IListener
    {
        std::vector<std::string>& log;
        std::string name;
        Named(std::vector<std::string>& l, std::string n) : log(l), name(std::move(n)) {}
        void onAnalysisFrame(SpectrumAnalyzer*, const SpectrumAnalyzer::SpectrumData&) override
        {
            log.push_back(name);
        }
    };
    // stranger is never added; it is used only to remove a listener that was never registered.
    Named a(log, "a"), b(log, "b"), c(log, "c"), stranger(log, "stranger");

    SpectrumAnalyzer analyzer(1, 4);
    analyzer.addListener(&a);
    analyzer.addListener(&b);
    // Adding a listener a second time, or adding null, must not create another entry, and removing
    // an unknown listener or null must do nothing.
    analyzer.addListener(&a);
    analyzer.addListener(nullptr);
    analyzer.addListener(&c);
    analyzer.removeListener(&stranger);
    analyzer.removeListener(nullptr);

    analyzer.addSamples(constant(1, 16, 0.0f));
    // Listeners are called in reverse order of first registration, and the duplicate a is called
    // only once.
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a"}));

    log.clear();
    analyzer.removeListener(&b);
    // At order 4 the hop is 8, so these 8 samples complete exactly one more frame.
    analyzer.addSamples(constant(1, 8, 0.0f));
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a"}));
}

TEST(SpectrumAnalyzerTest, AListenerMayRemoveOthersOrItselfDuringAFrame)
{
    std::vector<std::string> log;
    SpectrumAnalyzer analyzer(1, 4);

    struct Remover : SpectrumAnalyzer::IListener
    {
        std::vector<std::string>& log;
        std::string name;
        std::vector<SpectrumAnalyzer::IListener*> toRemove;
        Remover(std::vector<std::string>& l, std::string n) : log(l), name(std::move(n)) {}
        void onAnalysisFrame(SpectrumAnalyzer* analyzer, const SpectrumAnalyzer::SpectrumData&) override
        {
            log.push_back(name);
            for (auto* listener : toRemove)
                analyzer->removeListener(listener);
            toRemove.clear();
        }
    };
    Remover first(log, "first"), second(log, "second"), third(log, "third");
    analyzer.addListener(&first);
    analyzer.addListener(&second);
    analyzer.addListener(&third);
    // During its callback third removes itself and first, which is still due to be called later in
    // the same frame.
    third.toRemove = {&third, &first};

    analyzer.addSamples(constant(1, 16, 0.0f));
    // third runs first, second still runs after the change, and first is removed before its turn,
    // so it never hears this frame.
    EXPECT_EQ(log, (std::vector<std::string>{"third", "second"}));
    log.clear();
    analyzer.addSamples(constant(1, 8, 0.0f));
    // Both removals persist, so the next frame reaches only second.
    EXPECT_EQ(log, (std::vector<std::string>{"second"}));
}

TEST(SpectrumAnalyzerTest, AddSamplesNeitherAllocatesNorLocks)
{
    // Thirty-one channels checks that per-channel work also stays free of allocation and locking.
    for (int channels : {1, 2, 8, 31})
    {
        SpectrumAnalyzer analyzer(channels, 10);
        struct Counter : SpectrumAnalyzer::IListener
        {
            int frames = 0;
            // Runs inside the guarded calls, so it only increments a counter.
            void onAnalysisFrame(SpectrumAnalyzer*, const SpectrumAnalyzer::SpectrumData&) override
            {
                ++frames;
            }
        } counter;
        analyzer.addListener(&counter);
        // The buffer is built before the guard exists, so its own allocation is not counted.
        const auto buffer = constant(channels, 3000, 0.1f);

        int allocations = 0, locks = 0;
        {
            kelvane::test::RealtimeGuard guard;
            for (int i = 0; i < 4; ++i)
                analyzer.addSamples(buffer);
            // The counts are read while the guard is still in scope.
            allocations = guard.allocations();
            locks = guard.lockAttempts();
        }
        // 4 × 3000 = 12000 samples: 1 + 10976 / 512 = 22 frames, all delivered inside the guarded
        // calls.
        EXPECT_EQ(counter.frames, expectedFrames(12000, 1024));
        EXPECT_EQ(allocations, 0) << channels << " channels";
        EXPECT_EQ(locks, 0) << channels << " channels";
    }
}

#if JUCE_LINUX
// On Linux the framework's transform, which the analyser asks for, comes from
// FFTW's single-precision engine: it gives FFTW's own result bit for bit
// (the framework's fallback engine rounds differently).
TEST(SpectrumAnalyzerTest, TheTransformIsFFTWsSinglePrecisionEngine)
{
    constexpr int order = 13;
    constexpr int size = 1 << order;
    std::vector<std::complex<float>> input(size), viaFramework(size), viaFFTW(size);
    // A fixed seed keeps the input the same on every run.
    juce::Random random(7);
    for (auto& sample : input)
        sample = {random.nextFloat() * 2.0f - 1.0f, 0.0f};

    // false requests the forward transform, matching FFTW_FORWARD below.
    juce::dsp::FFT(order).perform(input.data(), viaFramework.data(), false);

    // The framework's engine plans in this way: by estimate, for any alignment.
    auto* plan = fftwf_plan_dft_1d(size, reinterpret_cast<fftwf_complex*>(input.data()),
                                   reinterpret_cast<fftwf_complex*>(viaFFTW.data()), FFTW_FORWARD,
                                   FFTW_ESTIMATE | FFTW_UNALIGNED);
    ASSERT_NE(plan, nullptr);
    fftwf_execute(plan);
    fftwf_destroy_plan(plan);

    // Ensures the output is non-trivial before the two results are compared.
    EXPECT_GT(std::abs(viaFFTW[0]), 1.0f);
    // The comparison is bytewise, so any difference in rounding fails it.
    EXPECT_EQ(std::memcmp(viaFramework.data(), viaFFTW.data(), sizeof(std::complex<float>) * size), 0);
}
#endif

TEST(SpectrumAnalyzerTest, DestructionTellsItsDestructionListeners)
{
    struct Told : juce::DestructionListener
    {
        int calls = 0;
        void callback() override { ++calls; }
    } told;
    auto analyzer = std::make_unique<SpectrumAnalyzer>(2, 8);
    analyzer->addDestructionListener(&told);
    // Destroying the analyzer must call the callback exactly once.
    analyzer.reset();
    EXPECT_EQ(told.calls, 1);
}

TEST(SpectrumAnalyzerDeathTest, RejectsOrdersWithoutAHopAndNegativeChannelCounts)
{
    // Order 0 gives size 1, whose half is 0, so there would be no hop between frames.
    EXPECT_DEATH(SpectrumAnalyzer(2, 0), "FFT order out of range");
    EXPECT_DEATH(SpectrumAnalyzer(2, -3), "FFT order out of range");
    EXPECT_DEATH(SpectrumAnalyzer(2, SpectrumAnalyzer::maxFFTOrder + 1), "FFT order out of range");
    // Only negative channel counts are rejected; zero channels is accepted, as the dimension test
    // shows.
    EXPECT_DEATH(SpectrumAnalyzer(-1, 8), "negative channel count");
}

} // namespace
