#pragma once

#include "JUCEWrappers/Protocols/ObjCAudioBuffer.h"
#include "Platform/AccelerateBuffer.h"
#include "QuarnBasics/Sources/ChannelAudioBuffer.h"

#include <functional>
#include <memory>
#include <span>

namespace JUCEWrappersSwift
{

// One channel of a bridge buffer as a mutable collection of samples. It keeps the
// bridge buffer alive by itself and never copies: it always shows the buffer's
// current samples, and writes through it change what every wrapper of the buffer
// sees. Whole-channel work goes through the contiguous views, not sample by sample.
class ObjCChannelAudioBufferWrapper : public virtual QuarnBasics::ChannelAudioBuffer,
                                      public virtual vdsp::AccelerateMutableBuffer
{
public:
    ObjCChannelAudioBufferWrapper(std::shared_ptr<ObjCAudioBuffer> buffer, QuarnBasics::Int channelNumber);

    QuarnBasics::Int endIndex() const override;
    QuarnBasics::Int indexAfter(QuarnBasics::Int position) const override;

    // Positions outside 0 ... numSamples - 1 are a programming error.
    float element(QuarnBasics::Int position) const override;
    void setElement(QuarnBasics::Int position, float value);
    // Reads the sample, applies the change and writes it back.
    void modifyElement(QuarnBasics::Int position, const std::function<void(float&)>& change);

    void withUnsafeBufferPointer(const std::function<void(std::span<const float>)>& body) const override;
    void withUnsafeMutableBufferPointer(const std::function<void(std::span<float>)>& body) override;

    const std::shared_ptr<ObjCAudioBuffer>& internalBuffer() const noexcept { return buffer; }
    QuarnBasics::Int channelNumber() const noexcept { return channel; }

private:
    void requirePosition(QuarnBasics::Int position) const;
    const float* readPointer() const;
    float* writePointer() const;

    std::shared_ptr<ObjCAudioBuffer> buffer;
    QuarnBasics::Int channel;
};

} // namespace JUCEWrappersSwift
