/*
 * Each block reads the owner's four parameters, clears outputs that have no input, and, when the
 * full-range channels the chain was built for are present, splits them into a mean and ambience
 * parts. The parts are low-passed, delayed and scaled by a ramped ambience gain, then the channels
 * are rebuilt in place. A ramped output gain is applied last to the whole buffer. The constructor
 * fixes the channel mapping, and prepareToPlay prepares the stages and the work buffer.
 */
#include "Engine/LiteAndStandardProcessor.h"

#include "Engine/LiteAndStandardEditionParameterType.h"

#include <cmath>

namespace kelvane
{

namespace
{

// The owner's four parameters: the first group of its tree, children 0 to 3.
std::array<juce::AudioParameterFloat*, 4> findParameters(juce::AudioProcessor* owner)
{
    std::array<juce::AudioParameterFloat*, 4> found{};
    if (owner == nullptr)
        return found;

    // The first node that is a group supplies the parameters. A child that is not a float
    // parameter, or a group with fewer than four children, leaves a null entry, and readParameters
    // then keeps that value's default.
    for (const auto* node : owner->getParameterTree())
    {
        if (const auto* group = node->getGroup())
        {
            size_t index = 0;
            for (const auto* child : *group)
            {
                if (index == found.size())
                    break;
                found[index++] = dynamic_cast<juce::AudioParameterFloat*>(child->getParameter());
            }
            break;
        }
    }
    return found;
}

// Sets a stage parameter to a value in its own units, unless it holds that
// value already. Nothing listens to the stage parameters, so no change message
// is sent (sending one takes the framework's listener lock).
void setStageParameter(juce::AudioParameterFloat& parameter, float value) noexcept
{
    if (LinearSmoothedValue::approximatelyEqual(parameter.get(), value))
        return;
    static_cast<juce::AudioProcessorParameter&>(parameter).setValue(parameter.convertTo0to1(value));
}

} // namespace

LiteAndStandardProcessor::LiteAndStandardProcessor(juce::AudioProcessor* ownerToUse,
                                                   ChannelInfoList channelInfoListToUse)
    : owner(ownerToUse), channelInfoList(std::move(channelInfoListToUse)), parameters(findParameters(ownerToUse))
{
    // Maps host channel index to position among full-range channels: for L, R, C, LFE, Ls, Rs the
    // map is {0:0, 1:1, 2:2, 4:3, 5:4}.
    for (size_t i = 0; i < channelInfoList.size(); ++i)
    {
        if (!channelInfoList[i].isLFE)
        {
            const auto position = static_cast<int>(channelMap.size());
            channelMap.emplace(static_cast<int>(i), position);
        }
    }

    // The count of channels without the LFE flag, which equals the map's size.
    numFullRangeChannels = static_cast<int>(channelInfoList.size()) - static_cast<int>(std::count_if(
                               channelInfoList.begin(), channelInfoList.end(), [](auto c) { return c.isLFE; }));

    fullRangeChannels.resize(static_cast<size_t>(numFullRangeChannels));
    // The inverse of the map, position to host index: [0, 1, 2, 4, 5] in the example above.
    for (const auto& [hostChannel, position] : channelMap)
        fullRangeChannels[static_cast<size_t>(position)] = hostChannel;

    // Sized here, on the building thread, so that no block has to grow it.
    channelPointers.resize(static_cast<size_t>(numFullRangeChannels));

    ambienceGainDb.setCurrentAndTargetValue(0.0f);
    outputGainDb.setCurrentAndTargetValue(0.0f);
}

LiteAndStandardProcessor::~LiteAndStandardProcessor() = default;

float LiteAndStandardProcessor::gainOf(float levelDb) noexcept
{
    // Example: -6 dB gives 10^-0.3, about 0.501; -67.9 dB and anything lower gives exactly 0.
    if (levelDb > gainFloorDb)
        return std::pow(10.0f, levelDb * 0.05f);
    return 0.0f;
}

float LiteAndStandardProcessor::normalisedCutoffFor(float frequencyHz) noexcept
{
    return LPFProcessor::freqParamRange.convertTo0to1(frequencyHz);
}

void LiteAndStandardProcessor::split(const float* const* channels, int numChannels, int numSamples, float* mean,
                                     float* const* parts) noexcept
{
    // Needs at least two channels, because the part scale below divides by N - 1; the caller runs
    // it only when N is at least 2.
    const auto inverseCount = 1.0f / static_cast<float>(numChannels);
    juce::FloatVectorOperations::copyWithMultiply(mean, channels[0], inverseCount, numSamples);
    for (int j = 1; j < numChannels; ++j)
        juce::FloatVectorOperations::addWithMultiply(mean, channels[j], inverseCount, numSamples);

    // sum_j u * x_j + (1 - N) * u * x_k with u = 1 / (2(N-1)), gathered into one
    // term per channel: N * u * (mean - x_k).
    const auto u = 1.0f / (static_cast<float>(numChannels - 1) + static_cast<float>(numChannels - 1));
    // Example with N = 2: u = 1/2 and scale = 1. With L = 1 and R = 0, the mean is 0.5, the L part
    // is -0.5 and the R part is 0.5.
    const auto scale = static_cast<float>(numChannels) * u;
    for (int k = 0; k < numChannels; ++k)
    {
        const float* x = channels[k];
        float* part = parts[k];
        for (int i = 0; i < numSamples; ++i)
            part[i] = (mean[i] - x[i]) * scale;
    }
}

void LiteAndStandardProcessor::rebuild(const float* mean, const float* const* parts, int numChannels,
                                       int numSamples, float* const* channels) noexcept
{
    // For N = 2, g = -1: L = 0.5 + (-0.5)(-1) = 1, so untouched parts reproduce the input exactly.
    const auto g = (static_cast<float>(numChannels - 1) * -2.0f) / static_cast<float>(numChannels);
    for (int k = 0; k < numChannels; ++k)
    {
        const float* part = parts[k];
        float* x = channels[k];
        for (int i = 0; i < numSamples; ++i)
            x[i] = mean[i] + part[i] * g;
    }
}

void LiteAndStandardProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    setRateAndBufferSizeDetails(sampleRate, maximumExpectedSamplesPerBlock);
    // A negative maximum block size is treated as 0.
    const auto maximumBlock = juce::jmax(0, maximumExpectedSamplesPerBlock);

    // Same threshold as processBlock. The stages get N discrete channels, so the low-pass builds
    // one filter per ambience part.
    if (numFullRangeChannels >= 2)
    {
        const auto discrete = juce::AudioChannelSet::discreteChannels(numFullRangeChannels);
        juce::AudioProcessor::BusesLayout stageLayout;
        stageLayout.inputBuses.add(discrete);
        stageLayout.outputBuses.add(discrete);
        lpf.setBusesLayout(stageLayout);
        smoothDelay.setBusesLayout(stageLayout);
        smoothDelay.prepareToPlay(sampleRate, maximumBlock);
        lpf.prepareToPlay(sampleRate, maximumBlock);
    }

    // Channel 0 holds the mean and channels 1 to N hold the parts.
    workBuffer.setSize(numFullRangeChannels + 1, maximumBlock);

    // A 30 ms ramp (1440 samples at 48 kHz), starting at the floor, so the ambience fades in from
    // silence after every prepare. The output gain keeps a ramp length of 0.
    ambienceGainDb.reset(static_cast<int>(std::floor(sampleRate * 0.03)));
    ambienceGainDb.setCurrentAndTargetValue(gainFloorDb);
}

void LiteAndStandardProcessor::releaseResources()
{
    // Only the delay stage is released; the low-pass stage's release does nothing.
    smoothDelay.releaseResources();
}

void LiteAndStandardProcessor::readParameters() noexcept
{
    // A missing parameter leaves the previous value, which starts at 0 dB, 22000 Hz, 0 and 0 dB.
    if (auto* p = parameters[static_cast<size_t>(LiteAndStandardEditionParameterType::ambienceGain)])
        ambienceGainValue = p->get();
    if (auto* p = parameters[static_cast<size_t>(LiteAndStandardEditionParameterType::ambienceLowPass)])
        ambienceLowPassValue = p->get();
    if (auto* p = parameters[static_cast<size_t>(LiteAndStandardEditionParameterType::ambienceDelay)])
        ambienceDelayValue = p->get();
    if (auto* p = parameters[static_cast<size_t>(LiteAndStandardEditionParameterType::outputGain)])
        outputGainValue = p->get();
}

void LiteAndStandardProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    readParameters();
    // Flushes denormals for the rest of the block, covering both stages and both gains.
    const juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();
    // Output channels that have no matching input are cleared, so they carry no leftover data.
    for (int channel = getTotalNumInputChannels(); channel < juce::jmin(getTotalNumOutputChannels(), numChannels);
         ++channel)
        buffer.clear(channel, 0, numSamples);

    // A buffer without all the channels this chain was built for gets the
    // output gain only.
    if (numFullRangeChannels >= 2 && !channelMap.empty() && channelMap.rbegin()->first < numChannels)
        processAmbience(buffer, midiMessages, numSamples);

    // The start gain is read before the target changes. With a ramp length of 0 the level jumps,
    // but applyGainRamp still fades from the old gain to the new one across this block.
    const auto startGain = gainOf(outputGainDb.getCurrentValue());
    outputGainDb.setTargetValue(outputGainValue);
    outputGainDb.skip(numSamples);
    const auto endGain = gainOf(outputGainDb.getCurrentValue());
    // Applied to every channel, including LFE and channels left out of the ambience path.
    buffer.applyGainRamp(0, numSamples, startGain, endGain);
}

void LiteAndStandardProcessor::processAmbience(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages,
                                               int numSamples)
{
    // Pointers into the host buffer, so the split reads and the rebuild writes the channels in
    // place.
    const auto n = numFullRangeChannels;
    for (int position = 0; position < n; ++position)
        channelPointers[static_cast<size_t>(position)] =
            buffer.getWritePointer(fullRangeChannels[static_cast<size_t>(position)]);
    fullRangeView.setDataToReferTo(channelPointers.data(), n, numSamples);

    // Grows to the current block length when a block is longer than the prepared maximum,
    // discarding the old contents.
    if (workBuffer.getNumSamples() < numSamples)
        workBuffer.setSize(n + 1, numSamples, false, false, true);

    auto* const* work = workBuffer.getArrayOfWritePointers();
    // Writes the mean into work[0] and the parts into work[1] to work[N].
    split(channelPointers.data(), n, numSamples, work[0], work + 1);

    // Captured before the target moves, so the ramp below runs from this block's start level to
    // its end level.
    const auto ambienceStartGain = gainOf(ambienceGainDb.getCurrentValue());
    ambienceGainDb.setTargetValue(ambienceGainValue);
    ambienceGainDb.skip(numSamples);

    // A view over the parts alone, so both stages see exactly N channels.
    ambienceView.setDataToReferTo(work + 1, n, numSamples);

    // The low-pass value is in Hz and converted here: for example 22000 Hz becomes 21750 / 23750,
    // about 0.916.
    setStageParameter(lpf.getFreqParameter(), normalisedCutoffFor(ambienceLowPassValue));
    lpf.processBlock(ambienceView, midiMessages);

    // The delay value goes in its own units; setStageParameter normalises it.
    setStageParameter(smoothDelay.getDelayParameter(), ambienceDelayValue);
    smoothDelay.processBlock(ambienceView, midiMessages);

    const auto ambienceEndGain = gainOf(ambienceGainDb.getCurrentValue());
    // The gain is applied after both stages, so filtering and delay always act on the unscaled
    // parts.
    ambienceView.applyGainRamp(0, numSamples, ambienceStartGain, ambienceEndGain);

    // Writes the rebuilt full-range channels back into the host buffer through channelPointers.
    rebuild(work[0], work + 1, n, numSamples, channelPointers.data());
}

} // namespace kelvane
