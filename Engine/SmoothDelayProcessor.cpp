#include "Engine/SmoothDelayProcessor.h"

#include "Engine/FaustPlugInAudioProcessor.h"

#include <algorithm>

namespace kelvane
{

namespace
{

juce::AudioParameterFloat* addStageParameter(juce::AudioProcessor& processor, const juce::String& id, float start,
                                             float end, float defaultValue)
{
    auto* parameter = new juce::AudioParameterFloat(juce::ParameterID(id, 0), id,
                                                    juce::NormalisableRange<float>(start, end, 0.0f, 1.0f),
                                                    defaultValue);
    processor.addParameter(parameter);
    return parameter;
}

} // namespace

SmoothDelayProcessor::SmoothDelayProcessor()
{
    delayParameter = addStageParameter(*this, "delay", 0.0f, 100.0f, 0.0f);
    feedbackParameter = addStageParameter(*this, "feedback", 0.0f, 1.0f, 0.0f);
    interpolationParameter = addStageParameter(*this, "interpolation", 0.0f, 100.0f, 10.0f);
}

SmoothDelayProcessor::~SmoothDelayProcessor() = default;

const juce::String SmoothDelayProcessor::getName() const
{
    return "SmoothDelay";
}

bool SmoothDelayProcessor::isBusesLayoutSupported(const juce::AudioProcessor::BusesLayout& layouts) const
{
    return layouts.inputBuses.size() == 1 && layouts.outputBuses.size() == 1
           && layouts.inputBuses[0].size() == layouts.outputBuses[0].size();
}

void SmoothDelayProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    releaseResources();
    setRateAndBufferSizeDetails(sampleRate, maximumExpectedSamplesPerBlock);

    const auto numChannels = getBusCount(true) > 0 ? getChannelCountOfBus(true, 0) : 0;
    channelProcessors.reserve(static_cast<size_t>(numChannels));
    for (int channel = 0; channel < numChannels; ++channel)
        channelProcessors.push_back(std::make_unique<FaustPlugInAudioProcessor>());

    for (auto& processor : channelProcessors)
        processor->prepareToPlay(sampleRate, maximumExpectedSamplesPerBlock);
}

void SmoothDelayProcessor::releaseResources()
{
    for (auto& processor : channelProcessors)
        processor->releaseResources();
    channelProcessors.clear();
}

void SmoothDelayProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    if (getBusCount(true) == 0)
        return;

    // A block that arrives before a prepare, or with fewer channels, touches only
    // the channels that have both a delay and samples.
    const auto numChannels = std::min({getChannelCountOfBus(true, 0), buffer.getNumChannels(),
                                       static_cast<int>(channelProcessors.size())});
    const auto& ownParameters = getParameters();
    const auto numSamples = buffer.getNumSamples();
    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto& processor = *channelProcessors[static_cast<size_t>(channel)];
        const auto& parameters = processor.getParameters();
        const auto count = std::min(ownParameters.size(), parameters.size());
        for (int k = 0; k < count; ++k)
            parameters.getUnchecked(k)->setValue(ownParameters.getUnchecked(k)->getValue());

        juce::AudioBuffer<float> view(channels + channel, 1, numSamples);
        processor.processBlock(view, midiMessages);
    }
}

} // namespace kelvane
