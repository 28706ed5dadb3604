/*
 * Runs one FaustPlugInAudioProcessor per channel of the main input bus, each on a one-channel view
 * of the shared buffer. prepareToPlay builds the instances from scratch, and releaseResources
 * destroys them and resets copiedSettings, so the next block after a prepare copies the settings
 * again. processBlock first pushes the stage's three normalised parameter values into every
 * instance when they differ from the last copy, then processes each channel in place.
 */
#include "Engine/SmoothDelayProcessor.h"

#include "Engine/FaustPlugInAudioProcessor.h"

#include <algorithm>
#include <limits>

namespace kelvane
{

namespace
{

juce::AudioParameterFloat* addStageParameter(juce::AudioProcessor& processor, const juce::String& id, float start,
                                             float end, float defaultValue)
{
    // The id doubles as the name; the range has no step (interval 0) and is linear (skew 1).
    // addParameter hands ownership to the processor, which keeps the returned pointer valid for
    // its lifetime.
    auto* parameter = new juce::AudioParameterFloat(juce::ParameterID(id, 0), id,
                                                    juce::NormalisableRange<float>(start, end, 0.0f, 1.0f),
                                                    defaultValue);
    processor.addParameter(parameter);
    return parameter;
}

} // namespace

std::array<float, 3> SmoothDelayProcessor::neverCopied() noexcept
{
    // Differs from every setting, itself included.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares unequal to every float, so the array comparison in processBlock reports a
    // change on the next block.
    return {nan, nan, nan};
}

SmoothDelayProcessor::SmoothDelayProcessor()
{
    // Delay and interpolation run 0 to 100, feedback 0 to 1; the interpolation default of 10 is
    // 0.1 in normalised form.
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
    // One bus each way with matching channel counts, so channel i of the input is also channel i
    // of the output.
    return layouts.inputBuses.size() == 1 && layouts.outputBuses.size() == 1
           && layouts.inputBuses[0].size() == layouts.outputBuses[0].size();
}

void SmoothDelayProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Releasing first keeps repeated prepares from stacking instances on top of the old ones.
    releaseResources();
    setRateAndBufferSizeDetails(sampleRate, maximumExpectedSamplesPerBlock);

    // Without an input bus no instances are built, and processBlock then touches nothing.
    const auto numChannels = getBusCount(true) > 0 ? getChannelCountOfBus(true, 0) : 0;
    channelProcessors.reserve(static_cast<size_t>(numChannels));
    for (int channel = 0; channel < numChannels; ++channel)
        channelProcessors.push_back(std::make_unique<FaustPlugInAudioProcessor>());

    for (auto& processor : channelProcessors)
        processor->prepareToPlay(sampleRate, maximumExpectedSamplesPerBlock);
}

void SmoothDelayProcessor::releaseResources()
{
    copiedSettings = neverCopied();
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
    // The channel delays take the stage's settings in normalised form. They
    // only ever change through this copy, so it is skipped while the settings
    // stay as they were last copied (a prepare makes new delays and copies again).
    const auto normalised = [](const juce::AudioProcessorParameter* p) { return p->getValue(); };
    // getValue gives the normalised value, so a delay of 25 on its 0 to 100 range is copied as
    // 0.25.
    const std::array<float, 3> settings{normalised(delayParameter), normalised(feedbackParameter),
                                        normalised(interpolationParameter)};
    if (settings != copiedSettings)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto& parameters = channelProcessors[static_cast<size_t>(channel)]->getParameters();
            // Settings go by position onto the instance's first parameters, in the order delay,
            // feedback, interpolation; an instance with fewer parameters gets only as many as it
            // has.
            const auto count = std::min(static_cast<int>(settings.size()), parameters.size());
            for (int k = 0; k < count; ++k)
                parameters.getUnchecked(k)->setValue(settings[static_cast<size_t>(k)]);
        }
        // With 4 instances but a 2-channel block, only two got the settings, so the copy is marked
        // as never made and the next block tries again.
        copiedSettings = numChannels == static_cast<int>(channelProcessors.size()) ? settings : neverCopied();
    }

    const auto numSamples = buffer.getNumSamples();
    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto& processor = *channelProcessors[static_cast<size_t>(channel)];
        // The view wraps the buffer's own channel pointer without copying, so the instance writes
        // its output straight into the buffer.
        juce::AudioBuffer<float> view(channels + channel, 1, numSamples);
        // Every instance is given the same MIDI buffer.
        processor.processBlock(view, midiMessages);
    }
}

} // namespace kelvane
