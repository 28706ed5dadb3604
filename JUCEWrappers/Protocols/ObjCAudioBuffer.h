#pragma once

#include <juce_core/juce_core.h>

namespace JUCEWrappersSwift
{

// A multichannel float buffer owned by its bridge object.
class ObjCAudioBuffer
{
public:
    virtual ~ObjCAudioBuffer() = default;

    // Null for a channel outside the buffer.
    virtual const float* getReadPointer(juce::int64 channelNumber) = 0;
    virtual float* getWritePointer(juce::int64 channelNumber) = 0;
    virtual void clear() = 0;
    virtual juce::int64 getNumChannels() = 0;
    virtual juce::int64 getNumSamples() = 0;

    // The largest absolute sample of the range; 0 for a range outside the buffer.
    virtual float getMagnitude(juce::int64 channel, juce::int64 startSample, juce::int64 numSamples) = 0;
    virtual float getMagnitude(juce::int64 startSample, juce::int64 numSamples) = 0;

    // The root mean square of the range; 0 for an empty range or one outside the buffer.
    virtual float getRMSLevel(juce::int64 channel, juce::int64 startSample, juce::int64 numSamples) = 0;
};

} // namespace JUCEWrappersSwift
