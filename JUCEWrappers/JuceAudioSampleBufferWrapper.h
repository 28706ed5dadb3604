#pragma once

#include "JUCEWrappers/Protocols/ObjCAudioBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace kelvane
{

// Owns a multichannel float buffer. Channel and sample ranges outside the
// buffer read as silence instead of reaching past its storage.
class JuceAudioSampleBufferWrapper : public virtual JUCEWrappersSwift::ObjCAudioBuffer
{
public:
    // A copy of the buffer; a buffer marked clear gives a copy marked clear.
    static std::shared_ptr<JuceAudioSampleBufferWrapper> create(const juce::AudioBuffer<float>& buffer);

    // A buffer of that size, its samples not initialised.
    static std::shared_ptr<JuceAudioSampleBufferWrapper> create(int numChannels, int numSamples);

    const float* getReadPointer(juce::int64 channelNumber) override;
    float* getWritePointer(juce::int64 channelNumber) override;
    void clear() override;
    juce::int64 getNumChannels() override;
    juce::int64 getNumSamples() override;
    float getMagnitude(juce::int64 channel, juce::int64 startSample, juce::int64 numSamples) override;
    float getMagnitude(juce::int64 startSample, juce::int64 numSamples) override;
    float getRMSLevel(juce::int64 channel, juce::int64 startSample, juce::int64 numSamples) override;

    juce::AudioBuffer<float>* getInternalPtr() noexcept { return &_internal; }

private:
    explicit JuceAudioSampleBufferWrapper(const juce::AudioBuffer<float>& buffer) : _internal(buffer) {}
    JuceAudioSampleBufferWrapper(int numChannels, int numSamples) : _internal(numChannels, numSamples) {}

    bool hasChannel(juce::int64 channel) const noexcept;
    bool hasRange(juce::int64 startSample, juce::int64 numSamples) const noexcept;

    juce::AudioBuffer<float> _internal;
};

} // namespace kelvane
