#pragma once

#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCProcessorBase.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace JUCEWrappersSwift
{
class ObjCAudioBuffer;
class ObjCChangeListener;
class ObjCUuid;
} // namespace JUCEWrappersSwift

namespace QuarnAudioSwift
{

// A readable tap on the engine's audio. Once the tap is gone its reads answer
// nothing (empty values, false) and change nothing.
class ObjCAudioTap : public virtual ObjCProcessorBase
{
public:
    virtual std::shared_ptr<JUCEWrappersSwift::ObjCUuid> getID() = 0;

    // Samples per channel that can be read now.
    virtual std::optional<juce::int64> getReadableSize() = 0;
    virtual std::optional<juce::int64> getNumChannels() = 0;

    // Fills the buffer with the oldest samples and consumes them, when at least
    // the buffer's length is readable.
    virtual bool readAndDiscardAudioSamples(std::shared_ptr<JUCEWrappersSwift::ObjCAudioBuffer> buffer) = 0;
    virtual void discardAudioSamples(juce::int64 size) = 0;

    // Told synchronously, on the thread that prepares the engine, when the
    // tap's channel count changes.
    virtual void
    addNumChannelsChangeListener(std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> listener) = 0;
    virtual void
    removeNumChannelsChangeListener(std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> listener) = 0;
};

} // namespace QuarnAudioSwift
