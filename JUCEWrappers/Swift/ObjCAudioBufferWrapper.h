#pragma once

#include "JUCEWrappers/Protocols/ObjCAudioBuffer.h"
#include "JUCEWrappers/Swift/ObjCChannelAudioBufferWrapper.h"
#include "QuarnBasics/Sources/AudioBuffer.h"
#include "QuarnBasics/Sources/AudioBufferTraits.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace JUCEWrappersSwift
{

// A bridge buffer as the vocabulary's buffer: a collection of its channels with
// level queries. Every item asks the bridge buffer at the moment of the call; the
// wrapper never copies samples, and copies of the wrapper share the bridge buffer.
// Message thread only.
class ObjCAudioBufferWrapper : public virtual QuarnBasics::AudioBuffer<ObjCChannelAudioBufferWrapper>
{
public:
    using BufferFactory = std::function<std::shared_ptr<ObjCAudioBuffer>(QuarnBasics::Int numChannels,
                                                                         QuarnBasics::Int numSamples)>;

    explicit ObjCAudioBufferWrapper(std::shared_ptr<ObjCAudioBuffer> buffer);

    // A new bridge buffer from the factory, cleared to silence.
    static ObjCAudioBufferWrapper makeAndClearBuffer(QuarnBasics::Int numChannels,
                                                     QuarnBasics::Int numSamples);
    static ObjCAudioBufferWrapper makeAndClearBuffer(QuarnBasics::Int numChannels,
                                                     QuarnBasics::Int numSamples,
                                                     const BufferFactory& factory);
    // Buffers of the factory that the shared slot holds at each call.
    static BufferFactory defaultBufferFactory();

    QuarnBasics::Int endIndex() const override;
    QuarnBasics::Int indexAfter(QuarnBasics::Int position) const override;
    // A new wrapper of channel `position`; outside 0 ... numChannels - 1 a programming error.
    ObjCChannelAudioBufferWrapper element(QuarnBasics::Int position) const override;

    QuarnBasics::Int numChannels() const override;
    QuarnBasics::Int numSamples() const override;
    float getMagnitude(QuarnBasics::Int startSample, QuarnBasics::Int numSamples) const override;
    float getMagnitude(QuarnBasics::Int channel, QuarnBasics::Int startSample,
                       QuarnBasics::Int numSamples) const override;
    float getRMSLevel(QuarnBasics::Int channel, QuarnBasics::Int startSample,
                      QuarnBasics::Int numSamples) const override;

    void clear();

    // One line: up to six samples of the channel with four decimals, then "...]".
    juce::String singleChannelDescription(QuarnBasics::Int channel) const;
    // The counts, then the lines of the first two channels, each ending in a line feed.
    juce::String description() const;

    const std::shared_ptr<ObjCAudioBuffer>& internalBuffer() const noexcept { return buffer; }

private:
    std::shared_ptr<ObjCAudioBuffer> buffer;
};

} // namespace JUCEWrappersSwift
