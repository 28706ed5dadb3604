/*
 * Forwards each query to the bridge buffer the wrapper holds. Channels become a collection indexed
 * 0 to numChannels - 1, and each element is a channel wrapper over the same bridge buffer. New
 * buffers come from a factory closure and are cleared before use. The description methods build a
 * short preview from the first channels and samples.
 */
#include "JUCEWrappers/Swift/ObjCAudioBufferWrapper.h"

#include "JUCEWrappers/Swift/Factory.h"
#include "Platform/Precondition.h"

#include <algorithm>

namespace JUCEWrappersSwift
{
namespace
{

// Limits for the preview: samples per line, and channel lines in description().
constexpr QuarnBasics::Int samplesShown = 6;
constexpr QuarnBasics::Int channelsShown = 2;

} // namespace

ObjCAudioBufferWrapper::ObjCAudioBufferWrapper(std::shared_ptr<ObjCAudioBuffer> bufferToWrap)
    : buffer(std::move(bufferToWrap))
{
    // Null is rejected once here, so no other method checks the buffer.
    KELVANE_PRECONDITION(buffer != nullptr, "a buffer wrapper needs a buffer");
}

ObjCAudioBufferWrapper ObjCAudioBufferWrapper::makeAndClearBuffer(QuarnBasics::Int numChannels,
                                                                  QuarnBasics::Int numSamples)
{
    return makeAndClearBuffer(numChannels, numSamples, defaultBufferFactory());
}

ObjCAudioBufferWrapper ObjCAudioBufferWrapper::makeAndClearBuffer(QuarnBasics::Int numChannels,
                                                                  QuarnBasics::Int numSamples,
                                                                  const BufferFactory& factory)
{
    ObjCAudioBufferWrapper wrapper(factory(numChannels, numSamples));
    // Cleared so the caller starts from silence whatever the new buffer held.
    wrapper.clear();
    return wrapper;
}

ObjCAudioBufferWrapper::BufferFactory ObjCAudioBufferWrapper::defaultBufferFactory()
{
    // The shared slot is read each time the closure runs, not when it is made, so a factory
    // installed later is used. An empty slot fails the precondition inside shared() at that point.
    return [](QuarnBasics::Int numChannels, QuarnBasics::Int numSamples)
    { return Factory::shared().makeObjCAudioBuffer(numChannels, numSamples); };
}

QuarnBasics::Int ObjCAudioBufferWrapper::endIndex() const
{
    return buffer->getNumChannels();
}

QuarnBasics::Int ObjCAudioBufferWrapper::indexAfter(QuarnBasics::Int position) const
{
    // Stepping from the last channel (numChannels - 1) to endIndex is allowed; stepping from
    // endIndex itself is not.
    KELVANE_PRECONDITION(position < endIndex(), "cannot step past the last channel");
    return position + 1;
}

ObjCChannelAudioBufferWrapper ObjCAudioBufferWrapper::element(QuarnBasics::Int position) const
{
    KELVANE_PRECONDITION(position >= 0 && position < buffer->getNumChannels(),
                         "channel position out of range");
    return ObjCChannelAudioBufferWrapper(buffer, position);
}

QuarnBasics::Int ObjCAudioBufferWrapper::numChannels() const
{
    return count();
}

QuarnBasics::Int ObjCAudioBufferWrapper::numSamples() const
{
    return buffer->getNumSamples();
}

float ObjCAudioBufferWrapper::getMagnitude(QuarnBasics::Int startSample, QuarnBasics::Int numSamples) const
{
    return buffer->getMagnitude(startSample, numSamples);
}

float ObjCAudioBufferWrapper::getMagnitude(QuarnBasics::Int channel, QuarnBasics::Int startSample,
                                           QuarnBasics::Int numSamples) const
{
    return buffer->getMagnitude(channel, startSample, numSamples);
}

float ObjCAudioBufferWrapper::getRMSLevel(QuarnBasics::Int channel, QuarnBasics::Int startSample,
                                          QuarnBasics::Int numSamples) const
{
    return buffer->getRMSLevel(channel, startSample, numSamples);
}

void ObjCAudioBufferWrapper::clear()
{
    buffer->clear();
}

juce::String ObjCAudioBufferWrapper::singleChannelDescription(QuarnBasics::Int channel) const
{
    // The sample count comes from channel 0, so channel 0 must exist. Example: a 4-sample buffer
    // shows min(4, 6) = 4 samples, as "[0.1000, 0.2000, 0.3000, 0.4000, ...]".
    const auto shown = std::min(element(0).count(), samplesShown);
    const auto samples = element(channel);
    juce::String line("[");
    for (QuarnBasics::Int i = 0; i < shown; ++i)
        line << juce::String(static_cast<double>(samples.element(i)), 4) << ", ";
    return line + "...]";
}

juce::String ObjCAudioBufferWrapper::description() const
{
    const auto channels = numChannels();
    // Without channels there is no first channel to count the samples of.
    const auto samples = channels > 0 ? element(0).count() : QuarnBasics::Int(0);
    juce::String text;
    text << "numChannels: " << juce::String(channels) << ", numSamples: " << juce::String(samples) << "\n";
    // At most channelsShown lines: a 5-channel buffer prints channels 0 and 1 only.
    for (QuarnBasics::Int c = 0; c < std::min(channels, channelsShown); ++c)
        text << singleChannelDescription(c) << "\n";
    return text;
}

} // namespace JUCEWrappersSwift
