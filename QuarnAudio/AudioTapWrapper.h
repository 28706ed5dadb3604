#pragma once

#include "Engine/AudioTap.h"
#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCAudioTap.h"
#include "JUCEWrappers/WrapperLiveness.h"

#include <memory>

namespace kelvane
{

// One of the engine's audio taps, watched. Reads go through the tap, which
// holds its current ring for the whole operation, so a prepare that replaces
// the ring meanwhile never frees it under the read. Once the tap is gone every
// operation answers nothing, false or 0 and touches nothing.
class AudioTapWrapper : public virtual QuarnAudioSwift::ObjCAudioTap
{
public:
    // Null for a missing tap.
    static std::shared_ptr<AudioTapWrapper> create(AudioTap* tap);

    std::shared_ptr<JUCEWrappersSwift::ObjCUuid> getID() override;
    std::optional<juce::int64> getReadableSize() override;
    std::optional<juce::int64> getNumChannels() override;

    // Fills the whole buffer with the oldest samples and consumes them in one
    // step, or does nothing and answers false when fewer are readable. Buffer
    // channels beyond the tap's are cleared.
    bool readAndDiscardAudioSamples(std::shared_ptr<JUCEWrappersSwift::ObjCAudioBuffer> buffer) override;

    // Consumes up to that many samples, never more than are readable.
    void discardAudioSamples(juce::int64 size) override;

    void
    addNumChannelsChangeListener(std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> listener) override;
    void
    removeNumChannelsChangeListener(std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> listener) override;

    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterArray> getParameters() override;
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroup> getParameterTree() override;
    double getSampleRate() override;
    juce::int64 getBlockSize() override;

    AudioTap* getInternalPtr() const noexcept { return _internal; }

private:
    explicit AudioTapWrapper(AudioTap* tap);

    AudioTap* live() const noexcept { return liveness.isAvailable() ? _internal : nullptr; }

    AudioTap* const _internal;
    WrapperLiveness liveness;
};

} // namespace kelvane
