/*
 * Reads and writes one channel of a bridge audio buffer, asking the bridge for the sample count
 * and the channel's pointer afresh on every access. Single-sample access checks the position first
 * and then the pointer. The span views hand the whole channel to a callback in one piece.
 */
#include "JUCEWrappers/Swift/ObjCChannelAudioBufferWrapper.h"

#include "Platform/Precondition.h"

#include <cstddef>

namespace JUCEWrappersSwift
{

ObjCChannelAudioBufferWrapper::ObjCChannelAudioBufferWrapper(std::shared_ptr<ObjCAudioBuffer> bufferToShow,
                                                             QuarnBasics::Int channelNumber)
    : buffer(std::move(bufferToShow)), channel(channelNumber)
{
    KELVANE_PRECONDITION(buffer != nullptr, "a channel wrapper needs a buffer");
}

QuarnBasics::Int ObjCChannelAudioBufferWrapper::endIndex() const
{
    return buffer->getNumSamples();
}

QuarnBasics::Int ObjCChannelAudioBufferWrapper::indexAfter(QuarnBasics::Int position) const
{
    // Stepping from the last sample to endIndex is allowed, but stepping from endIndex is not:
    // with 4 samples, indexAfter(3) gives 4 and indexAfter(4) fails.
    KELVANE_PRECONDITION(position < endIndex(), "cannot step past the last sample");
    return position + 1;
}

void ObjCChannelAudioBufferWrapper::requirePosition(QuarnBasics::Int position) const
{
    // The bound is the buffer's sample count at this call, not a stored size.
    KELVANE_PRECONDITION(position >= 0 && position < buffer->getNumSamples(), "sample position out of range");
}

// The bridge answers no pointer for a channel outside the buffer.
const float* ObjCChannelAudioBufferWrapper::readPointer() const
{
    // The pointer is fetched on every call and never kept.
    const auto* samples = buffer->getReadPointer(channel);
    KELVANE_PRECONDITION(samples != nullptr, "channel outside the buffer");
    return samples;
}

float* ObjCChannelAudioBufferWrapper::writePointer() const
{
    auto* samples = buffer->getWritePointer(channel);
    KELVANE_PRECONDITION(samples != nullptr, "channel outside the buffer");
    return samples;
}

float ObjCChannelAudioBufferWrapper::element(QuarnBasics::Int position) const
{
    requirePosition(position);
    return readPointer()[position];
}

void ObjCChannelAudioBufferWrapper::setElement(QuarnBasics::Int position, float value)
{
    requirePosition(position);
    writePointer()[position] = value;
}

void ObjCChannelAudioBufferWrapper::modifyElement(QuarnBasics::Int position,
                                                  const std::function<void(float&)>& change)
{
    // Each of the three steps checks the position and fetches the pointer again. The change works
    // on a local copy, so it sees nothing of the buffer until setElement writes the value back.
    auto value = element(position);
    change(value);
    setElement(position, value);
}

void ObjCChannelAudioBufferWrapper::withUnsafeBufferPointer(
    const std::function<void(std::span<const float>)>& body) const
{
    const auto numSamples = static_cast<std::size_t>(buffer->getNumSamples());
    // An empty channel gets an empty span without a pointer being fetched, so the channel number
    // is not checked in that case.
    if (numSamples == 0)
        body({});
    else
        body(std::span<const float>(readPointer(), numSamples));
}

void ObjCChannelAudioBufferWrapper::withUnsafeMutableBufferPointer(
    const std::function<void(std::span<float>)>& body)
{
    const auto numSamples = static_cast<std::size_t>(buffer->getNumSamples());
    // Same rule as the read view: no write pointer is fetched when there are zero samples.
    if (numSamples == 0)
        body({});
    else
        body(std::span<float>(writePointer(), numSamples));
}

} // namespace JUCEWrappersSwift
