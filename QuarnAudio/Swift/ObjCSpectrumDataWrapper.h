/*
 * Holds one bridged analysis frame and copies its spectrum out as one float vector per channel,
 * the form the analyser wrapper publishes and returns from readSpectrum. The frame pointer is
 * shared rather than copied, and bins() reads the frame's spectrum again on each call.
 */
#pragma once

#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCSpectrumData.h"
#include "JUCEWrappers/Swift/ObjCAudioBufferWrapper.h"
#include "Platform/Precondition.h"

#include <memory>
#include <vector>

namespace QuarnAudioSwift
{

// One analysis frame as it came from the bridge.
class ObjCSpectrumDataWrapper
{
public:
    explicit ObjCSpectrumDataWrapper(std::shared_ptr<ObjCSpectrumData> frame) : wrapped(std::move(frame))
    {
        KELVANE_PRECONDITION(wrapped != nullptr, "a frame wrapper needs a frame");
    }

    // One vector per analysed channel, in order, each holding all of its bins.
    std::vector<std::vector<float>> bins() const
    {
        const JUCEWrappersSwift::ObjCAudioBufferWrapper spectrum(wrapped->spectrum());
        std::vector<std::vector<float>> channels;
        // Every call copies every bin of every channel, so a two-channel frame yields two fresh
        // vectors, each as long as its channel.
        channels.reserve(static_cast<std::size_t>(spectrum.numChannels()));
        for (QuarnBasics::Int c = 0; c < spectrum.numChannels(); ++c)
            spectrum.element(c).withUnsafeBufferPointer(
                [&channels](std::span<const float> samples)
                { channels.emplace_back(samples.begin(), samples.end()); });
        return channels;
    }

    const std::shared_ptr<ObjCSpectrumData>& internalSpectrumData() const noexcept { return wrapped; }

private:
    std::shared_ptr<ObjCSpectrumData> wrapped;
};

} // namespace QuarnAudioSwift
