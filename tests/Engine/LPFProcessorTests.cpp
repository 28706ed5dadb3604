/*
 * Tests the LPF stage against its parameter set, its bus rules and a scalar reference of its
 * filter recursion. Each test drives the stage as a host would: set the bus layout, call
 * prepareToPlay, set parameters, then call processBlock. It reads per-channel state back through
 * getFilterState. Further tests cover frequency response, DC gain, state reset on prepare,
 * snapping of tiny states and stability when the top of the cutoff range passes half the sample
 * rate.
 */
#include "Engine/LPFProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

using kelvane::LPFProcessor;

// One input and one output bus with the same discrete channel count, the shape the bus-layout test
// shows the stage accepts.
juce::AudioProcessor::BusesLayout discreteLayout(int channels)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::discreteChannels(channels));
    layout.outputBuses.add(juce::AudioChannelSet::discreteChannels(channels));
    return layout;
}

// setValue takes a normalised 0–1 value, so the plain value is first converted through the
// parameter's own range. The call is made through the AudioProcessorParameter base reference.
void setParameter(juce::AudioParameterFloat& parameter, float value)
{
    static_cast<juce::AudioProcessorParameter&>(parameter).setValue(parameter.convertTo0to1(value));
}

// Skips the first half so the filter's start-up transient is excluded; for 9600 samples this
// measures samples 4800 to 9599.
float peakOfLastHalf(const juce::AudioBuffer<float>& buffer, int channel)
{
    const auto half = buffer.getNumSamples() / 2;
    return buffer.getMagnitude(channel, half, buffer.getNumSamples() - half);
}

// The filter as written: one channel, one sample at a time.
struct ReferenceFilter
{
    // g is the integrator gain from the cutoff, R2 the damping from resonance, and h the factor
    // that solves the feedback loop. s1 and s2 are the two integrator states, starting at zero
    // like a freshly prepared stage.
    float g, h, R2, s1 = 0.0f, s2 = 0.0f;

    ReferenceFilter(double sampleRate, float cutoff, float resonance)
    {
        g = static_cast<float>(
            std::tan((static_cast<double>(cutoff) * juce::MathConstants<double>::pi) / sampleRate));
        // Resonance 0.5 gives R2 = 2, the critically damped case; resonance 2 gives R2 = 0.5, an
        // underdamped response.
        R2 = 1.0f / resonance;
        h = static_cast<float>(1.0 / (static_cast<double>(g * g) + (static_cast<double>(R2 * g) + 1.0)));
    }

    float process(float x)
    {
        // One step of a two-integrator state-variable loop. The high-pass part is solved from the
        // previous states, then each integrator's output and new state follow, and the low-pass
        // output is returned.
        const float hp = h * (x - (R2 + g) * s1 - s2);
        const float bp = g * hp + s1;
        s1 = g * hp + bp;
        const float lp = g * bp + s2;
        s2 = g * bp + lp;
        return lp;
    }
};

TEST(LPFProcessorTest, OwnsItsTwoParameters)
{
    LPFProcessor lpf;
    EXPECT_EQ(lpf.getName(), "LPF");
    // freq comes first and resonance second. freq is stored normalised from 0 to 1 with a default
    // of 0.5, not in hertz.
    ASSERT_EQ(lpf.getParameters().size(), 2);
    auto& freq = lpf.getFreqParameter();
    auto& resonance = lpf.getResonanceParameter();
    EXPECT_EQ(lpf.getParameters()[0], &freq);
    EXPECT_EQ(freq.getParameterID(), LPFProcessor::ParameterIDs::freq);
    EXPECT_EQ(freq.getParameterID(), "freq");
    EXPECT_EQ(freq.getName(100), "freq");
    EXPECT_EQ(freq.range.start, 0.0f);
    EXPECT_EQ(freq.range.end, 1.0f);
    EXPECT_EQ(freq.get(), 0.5f);
    EXPECT_EQ(resonance.getParameterID(), "resonance");
    EXPECT_EQ(resonance.range.start, 0.1f);
    EXPECT_EQ(resonance.range.end, 6.0f);
    EXPECT_EQ(resonance.get(), 0.5f);
}

TEST(LPFProcessorTest, AcceptsOneBusEachWayWithEqualChannelCounts)
{
    LPFProcessor lpf;
    EXPECT_TRUE(lpf.setBusesLayout(discreteLayout(5)));
    auto uneven = discreteLayout(3);
    uneven.outputBuses.getReference(0) = juce::AudioChannelSet::discreteChannels(4);
    // Input and output must match in channel count, and each direction may hold only one bus.
    EXPECT_FALSE(lpf.checkBusesLayoutSupported(uneven));
    auto twoBuses = discreteLayout(2);
    twoBuses.inputBuses.add(juce::AudioChannelSet::stereo());
    EXPECT_FALSE(lpf.checkBusesLayoutSupported(twoBuses));
}

struct CutoffCase
{
    float normalised;
    float cutoff;
};

class LPFCutoffTest : public ::testing::TestWithParam<CutoffCase>
{
};

TEST_P(LPFCutoffTest, MapsTheNormalisedCutoffOntoHertz)
{
    LPFProcessor lpf;
    lpf.setBusesLayout(discreteLayout(1));
    lpf.prepareToPlay(48000.0, 16);
    // The parameter only becomes a cutoff when a block runs, so before the first block the state
    // reports 1000 Hz.
    EXPECT_EQ(lpf.getFilterState(0).cutoff, 1000.0f); // until the first block
    setParameter(lpf.getFreqParameter(), GetParam().normalised);
    juce::AudioBuffer<float> buffer(1, 16);
    buffer.clear();
    juce::MidiBuffer midi;
    lpf.processBlock(buffer, midi);
    EXPECT_NEAR(lpf.getFilterState(0).cutoff, GetParam().cutoff, GetParam().cutoff * 1e-6f);
}

// Cutoff is 250 + 23750 × normalised, so 0.5 gives 12125 Hz and 1 gives 24000 Hz. The last two
// rows invert that formula for 3000 and 22000 Hz.
INSTANTIATE_TEST_SUITE_P(Cutoffs, LPFCutoffTest,
                         ::testing::Values(CutoffCase{0.5f, 12125.0f}, CutoffCase{0.0f, 250.0f},
                                           CutoffCase{1.0f, 24000.0f},
                                           CutoffCase{(3000.0f - 250.0f) / 23750.0f, 3000.0f},
                                           CutoffCase{(22000.0f - 250.0f) / 23750.0f, 22000.0f}));

TEST(LPFProcessorTest, ChainExtremesArriveAsTheirNormalisedValues)
{
    // (3000 − 250) / 23750 = 0.115789 and (22000 − 250) / 23750 = 0.915789.
    EXPECT_NEAR(LPFProcessor::freqParamRange.convertTo0to1(3000.0f), 0.115789f, 1e-6f);
    EXPECT_NEAR(LPFProcessor::freqParamRange.convertTo0to1(22000.0f), 0.915789f, 1e-6f);
}

TEST(LPFProcessorTest, MatchesTheFilterRecursionSampleForSample)
{
    // One to seventeen channels cover every grouping of channels the stage
    // uses; an odd block length leaves samples after the last group of four.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int channels = 1; channels <= 17; ++channels)
    {
        LPFProcessor lpf;
        lpf.setBusesLayout(discreteLayout(channels));
        lpf.prepareToPlay(44100.0, 256);
        setParameter(lpf.getFreqParameter(), 0.2f);
        setParameter(lpf.getResonanceParameter(), 2.0f);
        // 250 + 23750 × 0.2 = 5000 Hz, the cutoff the stage should derive from the normalised
        // value set above.
        const auto cutoff = 250.0f + 23750.0f * 0.2f;

        // Every channel starts from a copy of one freshly built reference with zero state, then
        // runs on its own.
        std::vector<ReferenceFilter> reference(static_cast<size_t>(channels),
                                               ReferenceFilter(44100.0, cutoff, 2.0f));
        juce::MidiBuffer midi;
        // State carries across these three blocks, so the stage's integrators must persist between
        // processBlock calls. Neither 61 nor 3 is a multiple of four.
        for (const int samples : {256, 61, 3})
        {
            juce::AudioBuffer<float> buffer(channels, samples);
            std::vector<std::vector<float>> expected(static_cast<size_t>(channels));
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < samples; ++i)
                {
                    const auto x = noise(random);
                    buffer.setSample(ch, i, x);
                    expected[static_cast<size_t>(ch)].push_back(
                        reference[static_cast<size_t>(ch)].process(x));
                }
            lpf.processBlock(buffer, midi);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < samples; ++i)
                    ASSERT_EQ(buffer.getSample(ch, i),
                              expected[static_cast<size_t>(ch)][static_cast<size_t>(i)])
                        << channels << " channels, channel " << ch << ", sample " << i;
        }
    }
}

TEST(LPFProcessorTest, PassesDirectCurrentAtUnityGain)
{
    LPFProcessor lpf;
    lpf.setBusesLayout(discreteLayout(2));
    lpf.prepareToPlay(48000.0, 4800);
    setParameter(lpf.getFreqParameter(), LPFProcessor::freqParamRange.convertTo0to1(3000.0f));
    juce::AudioBuffer<float> buffer(2, 4800);
    juce::MidiBuffer midi;
    // Two blocks of 4800 samples at a 3000 Hz cutoff give the filter time to settle to the input's
    // level.
    for (int block = 0; block < 2; ++block)
    {
        juce::FloatVectorOperations::fill(buffer.getWritePointer(0), 0.25f, 4800);
        juce::FloatVectorOperations::fill(buffer.getWritePointer(1), -1.5f, 4800);
        lpf.processBlock(buffer, midi);
    }
    // This low-pass form has unity gain at zero frequency, so each constant passes unchanged,
    // including −1.5.
    EXPECT_NEAR(buffer.getSample(0, 4799), 0.25f, 1e-6f);
    EXPECT_NEAR(buffer.getSample(1, 4799), -1.5f, 1e-6f);
}

TEST(LPFProcessorTest, IsCriticallyDampedWithSixDecibelsDownAtTheCutoff)
{
    // Resonance 0.5: two coincident poles, half amplitude at the cutoff, no peak.
    const double rate = 48000.0;
    const int length = 9600;
    // Each call builds a new stage at a 1000 Hz cutoff with the default resonance of 0.5, feeds it
    // a unit sine, and returns the settled peak.
    auto run = [&](double frequency)
    {
        LPFProcessor lpf;
        lpf.setBusesLayout(discreteLayout(1));
        lpf.prepareToPlay(rate, length);
        setParameter(lpf.getFreqParameter(), LPFProcessor::freqParamRange.convertTo0to1(1000.0f));
        juce::AudioBuffer<float> buffer(1, length);
        for (int i = 0; i < length; ++i)
            buffer.setSample(
                0, i,
                static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * frequency * i / rate)));
        juce::MidiBuffer midi;
        lpf.processBlock(buffer, midi);
        return peakOfLastHalf(buffer, 0);
    };
    // At the cutoff the amplitude halves. One octave below stays under unity, so there is no
    // resonant peak, and three octaves above falls under 0.02.
    EXPECT_NEAR(run(1000.0), 0.5f, 0.005f);
    EXPECT_LT(run(500.0), 1.0f);
    EXPECT_LT(run(8000.0), 0.02f);
}

TEST(LPFProcessorTest, EveryPrepareStartsFromSilenceAndRecomputes)
{
    LPFProcessor lpf;
    lpf.setBusesLayout(discreteLayout(1));
    lpf.prepareToPlay(48000.0, 64);
    juce::AudioBuffer<float> buffer(1, 64);
    juce::MidiBuffer midi;
    juce::FloatVectorOperations::fill(buffer.getWritePointer(0), 1.0f, 64);
    lpf.processBlock(buffer, midi);
    ASSERT_NE(lpf.getFilterState(0).s1, 0.0f);

    // Same parameter values, new rate: the first block after the prepare uses the new rate.
    lpf.prepareToPlay(96000.0, 64);
    // Prepare clears both integrator states even though the previous block left s1 non-zero.
    EXPECT_EQ(lpf.getFilterState(0).s1, 0.0f);
    EXPECT_EQ(lpf.getFilterState(0).s2, 0.0f);
    buffer.clear();
    lpf.processBlock(buffer, midi);
    // freq was never set, so the default 0.5 gives 12125 Hz, and g is recomputed for 96 kHz.
    EXPECT_EQ(lpf.getFilterState(0).cutoff, 12125.0f);
    EXPECT_FLOAT_EQ(lpf.getFilterState(0).g,
                    static_cast<float>(std::tan(12125.0 * juce::MathConstants<double>::pi / 96000.0)));
    EXPECT_EQ(buffer.getMagnitude(0, 0, 64), 0.0f);
}

TEST(LPFProcessorTest, TinyIntegratorStatesSnapToZeroAfterEachBlock)
{
    struct SnapCase
    {
        float impulse;
        bool snapped;
    };
    for (const auto& c : {SnapCase{1.0e-9f, true}, SnapCase{1.0e-5f, false}})
    {
        LPFProcessor lpf;
        lpf.setBusesLayout(discreteLayout(1));
        lpf.prepareToPlay(48000.0, 8);
        juce::AudioBuffer<float> buffer(1, 8);
        buffer.clear();
        // The impulse lands on the final sample, so the states end the block holding only a trace
        // of it. At 1e-9 that trace is zeroed; at 1e-5 it is kept.
        buffer.setSample(0, 7, c.impulse);
        juce::MidiBuffer midi;
        lpf.processBlock(buffer, midi);
        const auto& state = lpf.getFilterState(0);
        EXPECT_EQ(state.s1 == 0.0f && state.s2 == 0.0f, c.snapped) << c.impulse;
    }
}

TEST(LPFProcessorTest, StaysStableBelowFortyFourKilohertz)
{
    // At 32 kHz the top of the range lies above half the rate; the cutoff is held just below it.
    LPFProcessor lpf;
    lpf.setBusesLayout(discreteLayout(1));
    lpf.prepareToPlay(32000.0, 3200);
    setParameter(lpf.getFreqParameter(), LPFProcessor::freqParamRange.convertTo0to1(22000.0f));
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer(1, 3200);
    for (int block = 0; block < 10; ++block)
    {
        for (int i = 0; i < 3200; ++i)
            buffer.setSample(0, i, noise(random));
        lpf.processBlock(buffer, midi);
    }
    // At 32 kHz, 22000 Hz would push π × cutoff / rate past π/2, where tan turns negative. A
    // positive g shows the cutoff was held below 16000 Hz.
    EXPECT_GT(lpf.getFilterState(0).g, 0.0f);
    // Noise within ±1 still stays within 4 and finite after ten blocks, which an unstable
    // recursion would not.
    EXPECT_LE(buffer.getMagnitude(0, 0, 3200), 4.0f);
    EXPECT_TRUE(std::isfinite(buffer.getRMSLevel(0, 0, 3200)));
    EXPECT_LT(LPFProcessor::cutoffLimitFor(32000.0), 16000.0);
    // At 44.1 kHz the limit lies above 22000 Hz, so the top of the range is not clamped there.
    EXPECT_GT(LPFProcessor::cutoffLimitFor(44100.0), 22000.0);
}

} // namespace
