/*
 * Tests a Faust-generated delay program, mydsp, and the two JUCE processors built on it.
 * ReferenceDelay re-implements the two-head cross-fade in plain float arithmetic, and the program
 * must match it sample for sample. ControlProbe and MetaProbe collect what the program declares
 * through the Faust UI and Meta callbacks, and ProgramUnderTest writes settings through the probed
 * zones before each compute. FaustPlugInAudioProcessor wraps one mono program with a parameter per
 * slider. SmoothDelayProcessor, the stage, is expected to create one such channel processor per
 * channel on prepare and to give each the stage's normalised parameter values.
 */
#include "Engine/FaustDsp.h"
#include "Engine/FaustPlugInAudioProcessor.h"
#include "Engine/SmoothDelayProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

using kelvane::FaustPlugInAudioProcessor;
using kelvane::SmoothDelayProcessor;

// The delay program as described: whole-sample heads A and B on one line of
// 2^20 samples, the idle head jumping to a new delay, a linear cross-fade.
class ReferenceDelay
{
public:
    // The rate is clamped to 1..192000 Hz, so at 250000 Hz samplesPerMs is 192, the same as at 192
    // kHz.
    explicit ReferenceDelay(int sampleRate)
    {
        const auto clamped = std::min(192000.0f, std::max(1.0f, static_cast<float>(sampleRate)));
        samplesPerMs = 0.001f * clamped;
        msPerSample = 1000.0f / clamped;
    }

    void process(const float* input, float* output, int count, float delayMs, float feedbackPercent,
                 float interpolationMs)
    {
        // fb is a fraction (35 % gives 0.35) and dt the target delay in samples (10 ms at 48 kHz
        // gives 480). inc is the fade step per sample (a 10 ms fade at 48 kHz gives 1/480).
        const float fb = feedbackPercent * 0.01f;
        const float dt = samplesPerMs * delayMs;
        const float inc = msPerSample / interpolationMs;
        for (int i = 0; i < count; ++i)
        {
            // Writing before the heads read means a head at delay 0 returns the sample just
            // written.
            line[static_cast<size_t>(writeIndex & mask)] = input[i] + out * fb;
            float nextStep;
            // An active fade keeps its step only while strictly between the ends, and the step is
            // cleared for one sample on reaching 0 or 1. At rest, a target that differs from the
            // audible head starts a fade towards the idle one: up from 0 towards B, or down from 1
            // towards A. A change made during a fade therefore waits for its end.
            if (step != 0.0f)
                nextStep = (position > 0.0f && position < 1.0f) ? step : 0.0f;
            else if (position == 0.0f && dt != delayA)
                nextStep = inc;
            else if (position == 1.0f && dt != delayB)
                nextStep = -inc;
            else
                nextStep = 0.0f;
            // The clamp absorbs the overshoot when 1/inc is not whole: at 10.9 ms and 48 kHz 1/inc
            // is 523.2, so the position reaches 1 on the 524th step.
            const float nextPosition = std::clamp(position + nextStep, 0.0f, 1.0f);
            // Only the idle head moves: A takes the new delay while the mix sits at 1 (B alone
            // audible), and B while it sits at 0.
            const float nextA = (position >= 1.0f && dt != delayB) ? dt : delayA;
            const float nextB = (position <= 0.0f && dt != delayA) ? dt : delayB;
            // Both heads are read at their new delays, so a head that jumps contributes from the
            // very sample its fade starts.
            const float a = read(nextA);
            const float b = read(nextB);
            // Linear mix a + p·(b − a): p = 0 gives head A, and p = 1 gives B up to rounding.
            out = nextPosition * (b - a) + a;
            output[i] = out;
            step = nextStep;
            position = nextPosition;
            delayA = nextA;
            delayB = nextB;
            ++writeIndex;
        }
    }

private:
    float read(float delay) const
    {
        // Delays are cut to whole samples and capped at 524288, half the line; 3000 ms at 192 kHz,
        // which is 576000 samples, reads at 524288.
        const auto whole = static_cast<int>(std::clamp(delay, 0.0f, 524288.0f));
        // The line length is a power of two, so & mask wraps the index, also when writeIndex −
        // whole is negative.
        return line[static_cast<size_t>((writeIndex - whole) & mask)];
    }

    static constexpr int mask = (1 << 20) - 1;
    std::vector<float> line = std::vector<float>(1 << 20, 0.0f);
    int writeIndex = 0;
    float samplesPerMs, msPerSample;
    float step = 0.0f, position = 0.0f, delayA = 0.0f, delayB = 0.0f, out = 0.0f;
};

// Finds the zones and ranges of the program's controls.
struct ControlProbe : public UI
{
    // What one slider reported: the zone pointer the program reads its value from, plus the
    // slider's initial value, range and step.
    struct Control
    {
        FAUSTFLOAT* zone;
        float init, min, max, step;
    };
    std::vector<std::string> order;
    std::map<std::string, Control> controls;
    std::map<std::string, std::map<std::string, std::string>> declarations;
    std::vector<std::string> boxes;
    // declare calls are stored by zone until the slider with that zone arrives and claims them
    // under its label.
    std::map<FAUSTFLOAT*, std::map<std::string, std::string>> pending;

    // Box labels are kept in order of opening; nesting is not tracked because closeBox does
    // nothing.
    void openTabBox(const char* label) override { boxes.push_back(label); }
    void openHorizontalBox(const char* label) override { boxes.push_back(label); }
    void openVerticalBox(const char* label) override { boxes.push_back(label); }
    void closeBox() override {}
    void addButton(const char*, FAUSTFLOAT*) override {}
    void addCheckButton(const char*, FAUSTFLOAT*) override {}
    // Widgets other than horizontal sliders are ignored, so only horizontal sliders can appear in
    // controls.
    void addVerticalSlider(const char*, FAUSTFLOAT*, FAUSTFLOAT, FAUSTFLOAT, FAUSTFLOAT, FAUSTFLOAT) override {}
    void addHorizontalSlider(const char* label, FAUSTFLOAT* zone, FAUSTFLOAT init, FAUSTFLOAT min, FAUSTFLOAT max,
                             FAUSTFLOAT step) override
    {
        order.push_back(label);
        controls[label] = Control{zone, init, min, max, step};
        declarations[label] = pending[zone];
    }
    void addNumEntry(const char*, FAUSTFLOAT*, FAUSTFLOAT, FAUSTFLOAT, FAUSTFLOAT, FAUSTFLOAT) override {}
    void addHorizontalBargraph(const char*, FAUSTFLOAT*, FAUSTFLOAT, FAUSTFLOAT) override {}
    void addVerticalBargraph(const char*, FAUSTFLOAT*, FAUSTFLOAT, FAUSTFLOAT) override {}
    void addSoundfile(const char*, const char*, Soundfile**) override {}
    void declare(FAUSTFLOAT* zone, const char* key, const char* value) override { pending[zone][key] = value; }
};

struct MetaProbe : public Meta
{
    std::map<std::string, std::string> entries;
    void declare(const char* key, const char* value) override { entries[key] = value; }
};

struct ProgramUnderTest
{
    // The UI is built after init, so the probe's zones point into this program and set writes
    // directly to what compute reads.
    explicit ProgramUnderTest(int sampleRate) : program(std::make_unique<mydsp>())
    {
        program->init(sampleRate);
        program->buildUserInterface(&probe);
    }

    void set(float delayMs, float feedbackPercent, float interpolationMs)
    {
        *probe.controls["delay"].zone = delayMs;
        *probe.controls["feedback"].zone = feedbackPercent;
        *probe.controls["interpolation"].zone = interpolationMs;
    }

    std::vector<float> run(const std::vector<float>& input)
    {
        std::vector<float> in = input, out(input.size());
        float* ins[] = {in.data()};
        float* outs[] = {out.data()};
        program->compute(static_cast<int>(input.size()), ins, outs);
        return out;
    }

    std::unique_ptr<mydsp> program;
    ControlProbe probe;
};

std::vector<float> noise(size_t length, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    std::vector<float> samples(length);
    for (auto& s : samples)
        s = distribution(random);
    return samples;
}

TEST(DelayProgramTest, DeclaresItsInterfaceAndMetadata)
{
    ProgramUnderTest dsp(48000);
    EXPECT_EQ(dsp.program->getNumInputs(), 1);
    EXPECT_EQ(dsp.program->getNumOutputs(), 1);
    EXPECT_EQ(dsp.program->getSampleRate(), 48000);
    EXPECT_EQ(dsp.probe.boxes, std::vector<std::string>{"smoothDelay"});
    EXPECT_EQ(dsp.probe.order, (std::vector<std::string>{"delay", "feedback", "interpolation"}));

    struct Expected
    {
        const char* label;
        float init, min, max;
        const char* unit;
    };
    // Feedback has no unit declaration, so its missing unit is compared as an empty string.
    for (const auto& e : {Expected{"delay", 0, 0, 100, "ms"}, Expected{"feedback", 0, 0, 100, nullptr},
                          Expected{"interpolation", 10, 1, 100, "ms"}})
    {
        const auto& c = dsp.probe.controls[e.label];
        EXPECT_EQ(c.init, e.init) << e.label;
        EXPECT_EQ(c.min, e.min) << e.label;
        EXPECT_EQ(c.max, e.max) << e.label;
        EXPECT_FLOAT_EQ(c.step, 0.1f) << e.label;
        EXPECT_EQ(*c.zone, e.init) << e.label;
        auto& declared = dsp.probe.declarations[e.label];
        EXPECT_EQ(declared["style"], "knob") << e.label;
        EXPECT_EQ(declared.count("unit") ? declared["unit"] : std::string(), e.unit ? e.unit : "") << e.label;
    }

    MetaProbe meta;
    dsp.program->metadata(&meta);
    EXPECT_EQ(meta.entries["name"], "smoothDelay");
    EXPECT_EQ(meta.entries["version"], "1.0");
    EXPECT_EQ(meta.entries["filename"], "smoothDelay.dsp");
}

TEST(DelayProgramTest, ComputesExactlyAsTheHeadAndFadeRulesSay)
{
    // Blocks with changing settings: delay changes while idle, during fades
    // and back, feedback, a short fade, and the rate clamp above 192 kHz.
    struct Step
    {
        float delayMs, feedbackPercent, interpolationMs;
        int samples;
    };
    // At 48 kHz the second step starts a 480-sample delay whose 523-sample fade outlasts its
    // 200-sample block, so the third step's change to 20 ms arrives mid-fade. Step five's 1 ms
    // fade and step six's 5.55 ms, 266.4 samples, add short fades and a fractional delay.
    const std::vector<Step> steps = {{0, 0, 10.9f, 300},   {10, 0, 10.9f, 200},  {20, 0, 10.9f, 400},
                                     {20, 0, 10.9f, 600},  {5, 35, 1.0f, 1000},  {5.55f, 35, 1.0f, 50},
                                     {50, 0, 100, 4000},   {0, 99.9f, 3.3f, 2000}, {100, 0, 1, 6000}};
    // 250 kHz is above the clamp, so both the program and the reference must treat it as 192 kHz.
    for (int rate : {44100, 48000, 96000, 250000})
    {
        ProgramUnderTest dsp(rate);
        ReferenceDelay reference(rate);
        // Incremented per step, so every block gets fresh noise and seed − 1 in the message is the
        // step's number counted from 1.
        unsigned seed = 1;
        for (const auto& s : steps)
        {
            const auto input = noise(static_cast<size_t>(s.samples), seed++);
            dsp.set(s.delayMs, s.feedbackPercent, s.interpolationMs);
            const auto out = dsp.run(input);
            std::vector<float> expected(input.size());
            reference.process(input.data(), expected.data(), s.samples, s.delayMs, s.feedbackPercent,
                              s.interpolationMs);
            for (size_t i = 0; i < input.size(); ++i)
                ASSERT_EQ(out[i], expected[i]) << "rate " << rate << ", step " << seed - 1 << ", sample " << i;
        }
    }
}

TEST(DelayProgramTest, DelayZeroPassesTheInput)
{
    ProgramUnderTest dsp(48000);
    // At delay 0 no fade starts, head A reads the sample just written and feedback is 0, so the
    // output equals the input exactly.
    const auto input = noise(512, 4);
    EXPECT_EQ(dsp.run(input), input);
}

TEST(DelayProgramTest, ChangingTheDelayCrossFadesBetweenWholeSampleHeads)
{
    ProgramUnderTest dsp(48000);
    const auto input = noise(48000, 5);
    dsp.set(10.0f, 0.0f, 10.0f); // 480 samples, fade over 480 samples
    auto out = dsp.run(std::vector<float>(input.begin(), input.begin() + 1000));
    // Head B moves to 480 at once and the mix fades from the direct signal to it.
    for (int i : {0, 100, 240, 479})
    {
        // The fade starts on sample 0, so after i + 1 samples the position is (i + 1)/480,
        // reaching 1 at i = 479.
        const float position = std::min(1.0f, static_cast<float>(i + 1) / 480.0f);
        // Before sample 480 head B reads storage never written, so it returns zero and the output
        // is the input scaled by 1 − position.
        const float delayed = i >= 480 ? input[static_cast<size_t>(i - 480)] : 0.0f;
        EXPECT_NEAR(out[static_cast<size_t>(i)], input[static_cast<size_t>(i)] + position * (delayed - input[static_cast<size_t>(i)]), 2e-5f)
            << i;
    }
    // At the end of a fade the mix is A + 1 * (B - A): B up to float rounding.
    for (int i = 481; i < 1000; ++i)
        ASSERT_NEAR(out[static_cast<size_t>(i)], input[static_cast<size_t>(i - 480)], 1e-6f) << i;

    // 20 ms: head A (idle now) jumps to 960 and the mix fades back to it; a
    // change to 5 ms during that fade waits for its end.
    dsp.set(20.0f, 0.0f, 10.0f);
    out = dsp.run(std::vector<float>(input.begin() + 1000, input.begin() + 1100));
    dsp.set(5.0f, 0.0f, 10.0f);
    out = dsp.run(std::vector<float>(input.begin() + 1100, input.begin() + 2000));
    // The fade to 960 ends at sample 1480; the fade to 240 on head B then runs to about 1961.
    // Mid-fade, back from head B (480) to head A (960): position 1 - 401/480 (the fade began at sample 1000).
    EXPECT_NEAR(out[1400 - 1100], input[1400 - 960] + (79.0f / 480.0f) * (input[1400 - 480] - input[1400 - 960]), 1e-4f);
    // The fade down reaches 0 at sample 1479 and rests at 1480; head B then jumps to 240 and fades
    // in from 1481, so at sample i the position is (i − 1480)/480.
    for (int i = 1482; i < 1500; ++i)
        ASSERT_NEAR(out[static_cast<size_t>(i - 1100)],
                    input[static_cast<size_t>(i - 960)] +
                        (static_cast<float>(i - 1480) / 480.0f) * (input[static_cast<size_t>(i - 240)] - input[static_cast<size_t>(i - 960)]),
                    1e-4f)
            << i;
    for (int i = 1965; i < 2000; ++i)
        ASSERT_NEAR(out[static_cast<size_t>(i - 1100)], input[static_cast<size_t>(i - 240)], 1e-6f) << i;
}

TEST(DelayProgramTest, HeadsStopAtHalfTheLine)
{
    ProgramUnderTest dsp(192000);
    // 3000 ms at 192 kHz would be 576000 samples; the head stops at 524288.
    std::vector<float> input(600000, 0.0f);
    input[0] = 1.0f;
    // An interpolation of 0.0001 ms makes the step far larger than 1, so the clamp takes the
    // position from 0 to 1 in one sample.
    dsp.set(3000.0f, 0.0f, 0.0001f); // the fade takes a single sample
    const auto out = dsp.run(input);
    // The impulse written at sample 0 comes out 524288 samples later, not 576000.
    EXPECT_EQ(out[524288], 1.0f);
    // Of the samples from index 2 on, all but one must be zero: only the delayed impulse is
    // non-zero there.
    EXPECT_EQ(std::count(out.begin() + 2, out.end(), 0.0f), static_cast<long>(out.size()) - 3);
}

TEST(DelayProgramTest, RatesAboveTheLimitCountAs192Kilohertz)
{
    ProgramUnderTest fast(384000);
    ProgramUnderTest limit(192000);
    const auto input = noise(20000, 6);
    fast.set(25.0f, 20.0f, 10.9f);
    limit.set(25.0f, 20.0f, 10.9f);
    // 384 kHz is clamped to 192 kHz, so the outputs match exactly, while getSampleRate still
    // reports the rate given to init.
    EXPECT_EQ(fast.run(input), limit.run(input));
    EXPECT_EQ(fast.program->getSampleRate(), 384000);
}

// --------------------------------------------------------------------------
// The per-channel processor

TEST(FaustPlugInAudioProcessorTest, OneParameterPerSliderWrittenLinearlyIntoItsZone)
{
    FaustPlugInAudioProcessor processor;
    EXPECT_EQ(processor.getTotalNumInputChannels(), 1);
    EXPECT_EQ(processor.getTotalNumOutputChannels(), 1);
    const auto& parameters = processor.getParameters();
    ASSERT_EQ(parameters.size(), 3);

    ControlProbe probe;
    // The probe reads the processor's own program, so its zones are the ones the parameters write.
    processor.getDsp().buildUserInterface(&probe);

    struct Expected
    {
        const char* label;
        float normalised;
        float zone;
    };
    // Normalised values map linearly onto each slider's range: 0.25 of 0..100 gives 25 ms, 0.5
    // gives 50 %, and 0.1 of 1..100 gives 1 + 0.1·99 = 10.9 ms.
    const Expected expected[] = {{"delay", 0.25f, 25.0f}, {"feedback", 0.5f, 50.0f}, {"interpolation", 0.1f, 10.9f}};
    for (int k = 0; k < 3; ++k)
    {
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*>(parameters[k]);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getParameterID(), expected[k].label);
        // setValue alone must change the zone; no block is processed in between.
        parameters[k]->setValue(expected[k].normalised);
        EXPECT_FLOAT_EQ(*probe.controls[expected[k].label].zone, expected[k].zone) << expected[k].label;
    }
    // Interpolation's range starts at the slider's minimum of 1, not at 0.
    EXPECT_EQ(dynamic_cast<juce::AudioParameterFloat*>(parameters[2])->range.start, 1.0f);
}

TEST(FaustPlugInAudioProcessorTest, PrepareClearsAndProcessingRunsInPlace)
{
    FaustPlugInAudioProcessor processor;
    // 0.01 of 0..100 is 1 ms, which is 48 samples at 48 kHz.
    processor.getParameters()[0]->setValue(0.01f); // 1 ms
    processor.prepareToPlay(48000.0, 96);
    EXPECT_EQ(processor.getDsp().getSampleRate(), 48000);

    juce::AudioBuffer<float> buffer(1, 96);
    buffer.clear();
    buffer.setSample(0, 0, 1.0f);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    // The first block fades from the direct signal to the 48-sample delay.
    EXPECT_FLOAT_EQ(buffer.getSample(0, 0), 1.0f - (1000.0f / 48000.0f) / 10.0f);
    EXPECT_NE(buffer.getSample(0, 48), 0.0f);

    // A new prepare starts silent again: the impulse is gone from the line.
    processor.prepareToPlay(48000.0, 96);
    buffer.clear();
    processor.processBlock(buffer, midi);
    // The peak over all 96 samples must be exactly zero.
    EXPECT_EQ(buffer.getMagnitude(0, 0, 96), 0.0f);
}

// --------------------------------------------------------------------------
// The stage

juce::AudioProcessor::BusesLayout discreteLayout(int channels)
{
    // One input bus and one output bus, each with the same number of discrete channels.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::discreteChannels(channels));
    layout.outputBuses.add(juce::AudioChannelSet::discreteChannels(channels));
    return layout;
}

TEST(SmoothDelayProcessorTest, OwnsItsThreeParameters)
{
    SmoothDelayProcessor stage;
    EXPECT_EQ(stage.getName(), "SmoothDelay");
    struct Expected
    {
        const char* id;
        float start, end, defaultValue;
    };
    // The stage's ranges differ from the sliders': feedback spans 0..1 here but 0..100 % in the
    // program, and interpolation spans 0..100 here but 1..100 there.
    const Expected expected[] = {{"delay", 0, 100, 0}, {"feedback", 0, 1, 0}, {"interpolation", 0, 100, 10}};
    ASSERT_EQ(stage.getParameters().size(), 3);
    for (int k = 0; k < 3; ++k)
    {
        auto* p = dynamic_cast<juce::AudioParameterFloat*>(stage.getParameters()[k]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParameterID(), expected[k].id);
        // The name, cut to at most 100 characters, equals the ID.
        EXPECT_EQ(p->getName(100), expected[k].id);
        EXPECT_EQ(p->range.start, expected[k].start);
        EXPECT_EQ(p->range.end, expected[k].end);
        EXPECT_EQ(p->get(), expected[k].defaultValue);
    }
    EXPECT_EQ(&stage.getDelayParameter(), stage.getParameters()[0]);
    // Unequal input and output channel counts are rejected; equal ones, seven here, are accepted.
    auto uneven = discreteLayout(2);
    uneven.outputBuses.getReference(0) = juce::AudioChannelSet::discreteChannels(3);
    EXPECT_FALSE(stage.checkBusesLayoutSupported(uneven));
    EXPECT_TRUE(stage.checkBusesLayoutSupported(discreteLayout(7)));
}

TEST(SmoothDelayProcessorTest, RunsOneDelayPerChannelWithTheStagesSettings)
{
    SmoothDelayProcessor stage;
    ASSERT_TRUE(stage.setBusesLayout(discreteLayout(3)));
    stage.prepareToPlay(48000.0, 2048);
    // Preparing creates one channel processor per channel of the layout.
    ASSERT_EQ(stage.getNumChannelProcessors(), 3);

    // Cast to the base class to set a normalised value: 0.3 of 0..100 is 30 ms, which is 1440
    // samples at 48 kHz.
    static_cast<juce::AudioProcessorParameter&>(stage.getDelayParameter()).setValue(0.3f); // 30 ms

    // Three different channels against three reference delays at 30 ms, no
    // feedback and 10.9 ms of interpolation, over two blocks.
    std::vector<ReferenceDelay> reference(3, ReferenceDelay(48000));
    juce::MidiBuffer midi;
    for (int block = 0; block < 2; ++block)
    {
        juce::AudioBuffer<float> buffer(3, 2048);
        std::vector<std::vector<float>> expected;
        for (int ch = 0; ch < 3; ++ch)
        {
            const auto input = noise(2048, static_cast<unsigned>(10 * block + ch));
            std::copy(input.begin(), input.end(), buffer.getWritePointer(ch));
            std::vector<float> out(2048);
            // The channel applies the stage's normalised values to its own ranges. Delay 0.3 gives
            // 30 ms, and the stage's default interpolation of 10 in 0..100, normalised 0.1,
            // becomes 10.9 ms on the channel's 1..100 range.
            const auto delayMs = juce::NormalisableRange<float>(0, 100).convertFrom0to1(0.3f);
            const auto interpolationMs = juce::NormalisableRange<float>(1, 100).convertFrom0to1(0.1f);
            reference[static_cast<size_t>(ch)].process(input.data(), out.data(), 2048, delayMs, 0.0f, interpolationMs);
            expected.push_back(out);
        }
        stage.processBlock(buffer, midi);
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < 2048; ++i)
                ASSERT_EQ(buffer.getSample(ch, i), expected[static_cast<size_t>(ch)][static_cast<size_t>(i)])
                    << "block " << block << ", channel " << ch << ", sample " << i;
    }
}

TEST(SmoothDelayProcessorTest, FirstBlockFadesToTheDelayOverTenPointNineMilliseconds)
{
    SmoothDelayProcessor stage;
    stage.setBusesLayout(discreteLayout(1));
    stage.prepareToPlay(48000.0, 2048);
    static_cast<juce::AudioProcessorParameter&>(stage.getDelayParameter()).setValue(0.3f);

    juce::AudioBuffer<float> buffer(1, 2048);
    juce::FloatVectorOperations::fill(buffer.getWritePointer(0), 1.0f, 2048);
    juce::MidiBuffer midi;
    stage.processBlock(buffer, midi);
    // Ones in, nothing yet on the 1440-sample head: the output falls from 1 to 0
    // over 10.9 ms (523.2 samples) and stays there until the delayed ones arrive.
    const float inc = (1000.0f / 48000.0f) / 10.9f;
    EXPECT_NEAR(buffer.getSample(0, 0), 1.0f - inc, 1e-6f);
    // After 262 steps, sample 261 is 1 − 262·inc, about one half.
    EXPECT_NEAR(buffer.getSample(0, 261), 1.0f - 262.0f * inc, 1e-4f);
    // By sample 523 the position has been clamped to 1, and the output is exactly head B's zero.
    EXPECT_EQ(buffer.getSample(0, 523), 0.0f);
    EXPECT_EQ(buffer.getSample(0, 1439), 0.0f);
    // The first input sample arrives 1440 samples, 30 ms, later.
    EXPECT_EQ(buffer.getSample(0, 1440), 1.0f);
}

TEST(SmoothDelayProcessorTest, EveryChannelDelayTakesTheStagesCurrentSettings)
{
    SmoothDelayProcessor stage;
    stage.setBusesLayout(discreteLayout(2));
    juce::AudioBuffer<float> buffer(2, 16);
    juce::MidiBuffer midi;
    auto& delay = static_cast<juce::AudioProcessorParameter&>(stage.getDelayParameter());
    auto& feedback = static_cast<juce::AudioProcessorParameter&>(stage.getFeedbackParameter());
    // Normalised value of parameter k of the given channel's processor.
    auto channelSetting = [&](int channel, int k) { return stage.getChannelProcessor(channel).getParameters()[k]->getValue(); };

    for (int round = 0; round < 2; ++round) // a second prepare makes new delays that need the settings too
    {
        stage.prepareToPlay(48000.0, 16);
        // Repeating 0.3 checks an unchanged value, and 0.0 checks the bottom of the range.
        for (float value : {0.3f, 0.3f, 0.5f, 0.0f})
        {
            delay.setValue(value);
            feedback.setValue(value / 2.0f);
            buffer.clear();
            stage.processBlock(buffer, midi);
            for (int channel = 0; channel < 2; ++channel)
            {
                EXPECT_EQ(channelSetting(channel, 0), value);
                EXPECT_EQ(channelSetting(channel, 1), value / 2.0f);
                // Interpolation is never set here, so the channels show the stage default of 10 in
                // 0..100 as 0.1.
                EXPECT_FLOAT_EQ(channelSetting(channel, 2), 0.1f);
            }
        }
        delay.setValue(0.7f);
    }
}

TEST(SmoothDelayProcessorTest, ReleaseDestroysTheDelaysAndLaterBlocksAreSafe)
{
    SmoothDelayProcessor stage;
    stage.setBusesLayout(discreteLayout(2));
    stage.prepareToPlay(44100.0, 64);
    EXPECT_EQ(stage.getNumChannelProcessors(), 2);
    stage.releaseResources();
    // Releasing destroys every channel processor.
    EXPECT_EQ(stage.getNumChannelProcessors(), 0);

    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    buffer.setSample(1, 3, 0.5f);
    juce::MidiBuffer midi;
    stage.processBlock(buffer, midi); // no delays: the block is left alone
    EXPECT_EQ(buffer.getSample(1, 3), 0.5f);
}

} // namespace
