/*
 * Checks that the ambience chain's audio path neither allocates memory nor attempts a lock, for
 * stereo, 5.1, 7.1.4 and 9.1.6 layouts. One test drives a prepared chain directly, with every
 * parameter moving and block sizes varying. The other drives it through
 * GracefulUpdatableMainProcessor while that object renews the chain twice. Each block's parameter
 * sweep and processing run inside a RealtimeGuard. Its allocation and lock counts are summed
 * across the test and must end at zero.
 */
#include "Engine/GracefulUpdatableMainProcessor.h"
#include "Engine/LiteAndStandardMainProcessorFactory.h"

#include "support/AmbienceOwnerProcessor.h"
#include "support/MessageLoop.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using kelvane::ChannelInfoList;
using Type = kelvane::LiteAndStandardEditionParameterType;
using kelvane::test::AmbienceOwnerProcessor;
using kelvane::test::RealtimeGuard;

// Totals of what the RealtimeGuards saw, summed over every block of one test.
struct AudioCounts
{
    int allocations = 0;
    int locks = 0;
};

// Moves all four parameters a little every block, as host automation does.
void sweep(AmbienceOwnerProcessor& owner, int block)
{
    // The phase advances 0.37 per block, and each parameter is offset by its type number, so the
    // four parameters move differently. The cast selects the base class's normalized setValue, and
    // 0.5 + 0.5 * sin keeps the value within 0 to 1. This assumes the four parameters are enum
    // values 0 to 3.
    const auto phase = static_cast<float>(block) * 0.37f;
    for (int type = 0; type < 4; ++type)
    {
        auto& parameter = static_cast<juce::AudioProcessorParameter&>(owner.parameter(static_cast<Type>(type)));
        parameter.setValue(0.5f + 0.5f * std::sin(phase + static_cast<float>(type)));
    }
}

void fill(juce::AudioBuffer<float>& buffer, int block)
{
    // Uses block * 512 + i as the sample index, so the signal stays the same whichever block size
    // the block is later cut to.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(ch, i, 0.5f * std::sin(0.01f * static_cast<float>(block * 512 + i) * static_cast<float>(ch + 1)));
}

// Marks the listed channel indexes as LFE. Each index must be below channels.
ChannelInfoList lfeAt(int channels, const std::vector<int>& lfe)
{
    ChannelInfoList list(static_cast<size_t>(channels));
    for (auto index : lfe)
        list[static_cast<size_t>(index)].isLFE = true;
    return list;
}

struct LayoutCase
{
    const char* name;
    int channels;
    std::vector<int> lfe;
};

class AmbienceRealtimeTest : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(AmbienceRealtimeTest, APreparedChainNeitherAllocatesNorLocks)
{
    const auto& layout = GetParam();
    AmbienceOwnerProcessor owner(juce::AudioChannelSet::discreteChannels(layout.channels));
    auto chain = kelvane::LiteAndStandardMainProcessorFactory().create(&owner, owner.getBusesLayout(),
                                                                       lfeAt(layout.channels, layout.lfe));
    chain->prepareToPlay(48000.0, 512);

    juce::AudioBuffer<float> buffer(layout.channels, 512);
    juce::MidiBuffer midi;
    AudioCounts counts;
    for (int block = 0; block < 300; ++block)
    {
        fill(buffer, block);
        // Block sizes up to the prepared maximum, as hosts send them.
        const int samples = 512 - (block % 5) * 100;
        // Keeps the content, and the last argument avoids reallocating, so shrinking and growing
        // the buffer reuse its memory. Both calls sit outside the guard's scope, so they are not
        // counted.
        buffer.setSize(layout.channels, samples, true, false, true);
        // The guard is created before sweep, so parameter changes made from the audio thread count
        // as well as processBlock.
        const RealtimeGuard guard;
        sweep(owner, block);
        chain->processBlock(buffer, midi);
        // The counts are read while the guard is still alive, before it goes out of scope at the
        // end of the iteration.
        counts.allocations += guard.allocations();
        counts.locks += guard.lockAttempts();
        buffer.setSize(layout.channels, 512, true, false, true);
    }
    EXPECT_EQ(counts.allocations, 0) << layout.name;
    EXPECT_EQ(counts.locks, 0) << layout.name;
}

TEST_P(AmbienceRealtimeTest, RenewalsNeitherAllocateNorLockOnTheAudioThread)
{
    const auto& layout = GetParam();
    AmbienceOwnerProcessor owner(juce::AudioChannelSet::discreteChannels(layout.channels));
    kelvane::GracefulUpdatableMainProcessor holder(&owner,
                                                   std::make_unique<kelvane::LiteAndStandardMainProcessorFactory>());
    // The holder needs the buses layout before prepareToPlay. Renewal requests below pass the
    // channel list.
    holder.setBusesLayout(owner.getBusesLayout());
    holder.prepareToPlay(48000.0, 512);

    juce::AudioBuffer<float> buffer(layout.channels, 512);
    juce::MidiBuffer midi;
    AudioCounts counts;
    int block = 0;
    // Captures the shared block counter by reference, so the signal and the parameter sweep
    // continue across calls to run.
    auto run = [&](int blocks)
    {
        for (int b = 0; b < blocks; ++b, ++block)
        {
            fill(buffer, block);
            const RealtimeGuard guard;
            sweep(owner, block);
            holder.processBlock(buffer, midi);
            counts.allocations += guard.allocations();
            counts.locks += guard.lockAttempts();
        }
    };

    // The first chain, then a renewal with the LFE flags changed: fade out,
    // silence, swap on the message thread, fade in, all while blocks run.
    for (const auto& list : {lfeAt(layout.channels, layout.lfe), lfeAt(layout.channels, {0})})
    {
        // After the request, six audio blocks are expected to be enough for the fade-out to reach
        // silence. pumpUntil then runs the message loop until the swapped chain is no longer
        // silent, and 20 more blocks cover the fade-in.
        holder.requestToRenewMainProcessor(list);
        run(6);
        ASSERT_TRUE(holder.isSilent());
        ASSERT_TRUE(kelvane::test::pumpUntil([&] { return !holder.isSilent(); }));
        run(20);
    }
    // The holder must end with a chain in place after both renewals.
    ASSERT_NE(holder.getMainProcessor(), nullptr);
    EXPECT_EQ(counts.allocations, 0) << layout.name;
    EXPECT_EQ(counts.locks, 0) << layout.name;
}

INSTANTIATE_TEST_SUITE_P(Layouts, AmbienceRealtimeTest,
                         ::testing::Values(LayoutCase{"stereo", 2, {}}, LayoutCase{"5.1", 6, {3}},
                                           LayoutCase{"7.1.4", 12, {3}}, LayoutCase{"9.1.6", 16, {3}}),
                         [](const auto& testInfo) { return std::to_string(testInfo.param.channels) + "channels"; });

} // namespace
