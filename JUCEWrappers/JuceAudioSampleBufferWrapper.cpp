/*
 * Guards every channel and sample-range access to an owned float buffer with hasChannel and
 * hasRange, so out-of-range requests return null pointers or 0 instead of reaching the buffer's
 * own accessors. The 64-bit indices from the bridge are narrowed to int only after those checks
 * pass.
 */
#include "JUCEWrappers/JuceAudioSampleBufferWrapper.h"

#include "JUCEWrappers/BridgeObject.h"

namespace kelvane
{

std::shared_ptr<JuceAudioSampleBufferWrapper>
JuceAudioSampleBufferWrapper::create(const juce::AudioBuffer<float>& buffer)
{
    return BridgeObject::adopt(new JuceAudioSampleBufferWrapper(buffer));
}

std::shared_ptr<JuceAudioSampleBufferWrapper> JuceAudioSampleBufferWrapper::create(int numChannels,
                                                                                   int numSamples)
{
    // Negative sizes are clamped to 0, so create(-1, 512) makes a buffer with no channels and 512
    // samples.
    return BridgeObject::adopt(
        new JuceAudioSampleBufferWrapper(juce::jmax(0, numChannels), juce::jmax(0, numSamples)));
}

bool JuceAudioSampleBufferWrapper::hasChannel(juce::int64 channel) const noexcept
{
    return channel >= 0 && channel < _internal.getNumChannels();
}

bool JuceAudioSampleBufferWrapper::hasRange(juce::int64 startSample, juce::int64 numSamples) const noexcept
{
    // With 512 samples, start 500 and count 12 pass (sum 512), while start 500 and count 13 fail
    // (sum 513).
    return startSample >= 0 && numSamples >= 0 && startSample + numSamples <= _internal.getNumSamples();
}

const float* JuceAudioSampleBufferWrapper::getReadPointer(juce::int64 channelNumber)
{
    return hasChannel(channelNumber) ? _internal.getReadPointer(static_cast<int>(channelNumber)) : nullptr;
}

float* JuceAudioSampleBufferWrapper::getWritePointer(juce::int64 channelNumber)
{
    return hasChannel(channelNumber) ? _internal.getWritePointer(static_cast<int>(channelNumber)) : nullptr;
}

void JuceAudioSampleBufferWrapper::clear()
{
    _internal.clear();
}

juce::int64 JuceAudioSampleBufferWrapper::getNumChannels()
{
    return _internal.getNumChannels();
}

juce::int64 JuceAudioSampleBufferWrapper::getNumSamples()
{
    return _internal.getNumSamples();
}

float JuceAudioSampleBufferWrapper::getMagnitude(juce::int64 channel, juce::int64 startSample,
                                                 juce::int64 numSamples)
{
    // A zero-sample request returns 0 early rather than asking for the magnitude of an empty
    // range.
    if (!hasChannel(channel) || !hasRange(startSample, numSamples) || numSamples == 0)
        return 0.0f;

    return _internal.getMagnitude(static_cast<int>(channel), static_cast<int>(startSample),
                                  static_cast<int>(numSamples));
}

// This overload checks no channel and takes its range across all channels, so a buffer with no
// channels still reaches the call.
float JuceAudioSampleBufferWrapper::getMagnitude(juce::int64 startSample, juce::int64 numSamples)
{
    if (!hasRange(startSample, numSamples) || numSamples == 0)
        return 0.0f;

    return _internal.getMagnitude(static_cast<int>(startSample), static_cast<int>(numSamples));
}

float JuceAudioSampleBufferWrapper::getRMSLevel(juce::int64 channel, juce::int64 startSample,
                                                juce::int64 numSamples)
{
    // numSamples <= 0 acts here like == 0 in getMagnitude, since hasRange has already rejected
    // negatives.
    if (!hasChannel(channel) || !hasRange(startSample, numSamples) || numSamples <= 0)
        return 0.0f;

    // Squares in single precision, their sum in double precision.
    return _internal.getRMSLevel(static_cast<int>(channel), static_cast<int>(startSample),
                                 static_cast<int>(numSamples));
}

} // namespace kelvane
