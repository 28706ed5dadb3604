// The floor benchmark's treatment must be the chain's, or its speed says
// nothing about the chain: both run the same input and settings, block by
// block, and must agree to float rounding.

#if defined(__SSE2__) || defined(_M_X64) // the floor is written for x86-64

#include "benchmarks/AmbienceFloor.h"

#include "Engine/LiteAndStandardMainProcessorFactory.h"

#include "support/AmbienceOwnerProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using Type = kelvane::LiteAndStandardEditionParameterType;
using kelvane::reference::AmbienceFloor;
using kelvane::test::AmbienceOwnerProcessor;

// One layout under test: its channel count, the channel indexes flagged as LFE, and the block size
// that both the chain and the floor run with.
struct FloorCase
{
    const char* name;
    int channels;
    std::vector<int> lfe;
    int blockSize;
};

// GoogleTest uses this to print a case in failure messages, so a failing case shows its layout
// name and block size.
void PrintTo(const FloorCase& floorCase, std::ostream* os)
{
    *os << floorCase.name << ", " << floorCase.blockSize << " samples";
}

// Builds one ChannelInfoList entry per channel and marks the listed indexes as LFE. Each index
// must be below channels, because the list is indexed without a check.
kelvane::ChannelInfoList lfeAt(int channels, const std::vector<int>& lfe)
{
    kelvane::ChannelInfoList list(static_cast<size_t>(channels));
    for (auto index : lfe)
        list[static_cast<size_t>(index)].isLFE = true;
    return list;
}

// Uncorrelated channels, so that every ambience part carries signal.
void fill(juce::AudioBuffer<float>& buffer, int start)
{
    // Each value depends on the absolute sample index start + i, so consecutive blocks continue
    // one sine per channel. The frequency scales with ch + 1 and the phase is offset by ch. For
    // example, channel 1 at absolute sample 100 gets 0.5 * sin(0.011 * 200 + 1).
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(ch, i,
                             0.5f * std::sin(0.011f * static_cast<float>((start + i) * (ch + 1)) +
                                             static_cast<float>(ch)));
}

class AmbienceFloorTest : public ::testing::TestWithParam<FloorCase>
{
};

TEST_P(AmbienceFloorTest, ComputesTheChainsOutputToFloatRounding)
{
    const auto& layout = GetParam();
    const auto list = lfeAt(layout.channels, layout.lfe);
    AmbienceOwnerProcessor owner(juce::AudioChannelSet::discreteChannels(layout.channels));
    // The chain and the floor get the same channel list, sample rate and block size, so any
    // difference comes from their processing alone.
    auto chain = kelvane::LiteAndStandardMainProcessorFactory().create(&owner, owner.getBusesLayout(), list);
    chain->prepareToPlay(48000.0, layout.blockSize);
    AmbienceFloor floor(list, 48000.0, layout.blockSize);

    // Settings as a session moves them: the fade-in after the prepare, a delay
    // change with its cross-fade, then the gains and the low pass moving.
    struct Step
    {
        // The first absolute sample from which this step's settings apply.
        int fromSample;
        float ambienceGainDb, lowPassHz, delayMs, outputGainDb;
    };
    const Step steps[] = {{0, -3.0f, 8000.0f, 20.0f, 0.0f},
                          {4000, -3.0f, 8000.0f, 35.0f, 0.0f},
                          {6000, 2.0f, 3000.0f, 35.0f, -6.0f},
                          {9000, -20.0f, 15000.0f, 7.5f, 3.0f}};

    juce::AudioBuffer<float> chainBuffer(layout.channels, layout.blockSize);
    juce::AudioBuffer<float> floorBuffer(layout.channels, layout.blockSize);
    juce::MidiBuffer midi;
    float largestDifference = 0.0f;
    float largestSample = 0.0f;
    // Runs 12000 samples in whole blocks. With 37-sample blocks the last one starts at 11988, so a
    // few samples past 12000 are also compared.
    for (int start = 0; start < 12000; start += layout.blockSize)
    {
        // Takes the last step whose fromSample is at or below the block's start, which relies on
        // the steps being listed in ascending order. Settings change only at block boundaries.
        // With 512-sample blocks, the 4000 step first applies at the block starting at 4096.
        const Step* current = &steps[0];
        for (const auto& step : steps)
            if (start >= step.fromSample)
                current = &step;
        owner.setValue(Type::ambienceGain, current->ambienceGainDb);
        owner.setValue(Type::ambienceLowPass, current->lowPassHz);
        owner.setValue(Type::ambienceDelay, current->delayMs);
        owner.setValue(Type::outputGain, current->outputGainDb);
        // The floor's settings are read back from the owner's parameters after setValue, not taken
        // from the step. Both sides therefore see the values as the parameters hold them.
        const AmbienceFloor::Settings settings{
            owner.parameter(Type::ambienceGain).get(), owner.parameter(Type::ambienceLowPass).get(),
            owner.parameter(Type::ambienceDelay).get(), owner.parameter(Type::outputGain).get()};

        // Both buffers are refilled with the same input every block, because each side processes
        // its buffer in place.
        fill(chainBuffer, start);
        fill(floorBuffer, start);
        chain->processBlock(chainBuffer, midi);
        floor.process(floorBuffer.getArrayOfWritePointers(), layout.blockSize, settings);

        for (int ch = 0; ch < layout.channels; ++ch)
            for (int i = 0; i < layout.blockSize; ++i)
            {
                const auto expected = chainBuffer.getSample(ch, i);
                // Records the loudest expected sample for the check below.
                largestSample = std::max(largestSample, std::abs(expected));
                largestDifference =
                    std::max(largestDifference, std::abs(floorBuffer.getSample(ch, i) - expected));
            }
    }
    // Rules out a pass in which both sides produce near silence and so agree trivially.
    EXPECT_GT(largestSample, 0.1f) << layout.name;
    // The absolute tolerance, 2e-6, is on the order of float rounding for samples of this size.
    EXPECT_LE(largestDifference, 2.0e-6f) << layout.name;
}

// The mono case runs 32-sample blocks, and the 5.1 case runs 37-sample blocks, a size that is not
// a power of two.
INSTANTIATE_TEST_SUITE_P(Layouts, AmbienceFloorTest,
                         ::testing::Values(FloorCase{"stereo", 2, {}, 512}, FloorCase{"5.1", 6, {3}, 37},
                                           FloorCase{"7.1.4", 12, {3}, 128}, FloorCase{"9.1.6", 16, {3}, 64},
                                           FloorCase{"mono", 1, {}, 32}),
                         [](const auto& testInfo)
                         {
                             // Test names are built from numbers only, because GoogleTest allows
                             // only letters, digits and underscores in parameter names, and a name
                             // such as "5.1" is not allowed.
                             return std::to_string(testInfo.param.channels) + "channels" +
                                    std::to_string(testInfo.param.blockSize) + "samples";
                         });

} // namespace

#endif
