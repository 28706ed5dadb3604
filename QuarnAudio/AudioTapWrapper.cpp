/*
 * Bridges one engine audio tap to the interface. Every call first asks live(), which yields the
 * tap only while the liveness watcher reports it available, and otherwise answers null, nullopt,
 * false or zero without touching the tap. Parameter getters pass the live tap, or null, together
 * with the liveness broadcaster to the shared processor-wrapper helpers. Listener changes run
 * inside BridgeObject::changeListeners.
 */
#include "QuarnAudio/AudioTapWrapper.h"

#include "JUCEWrappers/BridgeObject.h"
#include "JUCEWrappers/BridgingChangeListenerWrapper.h"
#include "JUCEWrappers/JuceAudioProcessorWrapper.h"
#include "JUCEWrappers/JuceAudioSampleBufferWrapper.h"
#include "JUCEWrappers/JuceUuidWrapper.h"

namespace kelvane
{

std::shared_ptr<AudioTapWrapper> AudioTapWrapper::create(AudioTap* tap)
{
    // A null tap makes no object at all.
    return tap != nullptr ? BridgeObject::adopt(new AudioTapWrapper(tap)) : nullptr;
}

// _internal keeps the address even after the tap dies; getInternalPtr answers it unchecked, and
// only live() consults liveness.
AudioTapWrapper::AudioTapWrapper(AudioTap* tap) : _internal(tap), liveness(tap) {}

std::shared_ptr<JUCEWrappersSwift::ObjCUuid> AudioTapWrapper::getID()
{
    auto* tap = live();
    return tap != nullptr ? JuceUuidWrapper::create(tap->getId()) : nullptr;
}

std::optional<juce::int64> AudioTapWrapper::getReadableSize()
{
    if (auto* tap = live())
        return tap->getReadableSize();

    return std::nullopt;
}

std::optional<juce::int64> AudioTapWrapper::getNumChannels()
{
    if (auto* tap = live())
        return tap->getNumChannels();

    return std::nullopt;
}

bool AudioTapWrapper::readAndDiscardAudioSamples(std::shared_ptr<JUCEWrappersSwift::ObjCAudioBuffer> buffer)
{
    auto* tap = live();
    auto* destination = BridgeObject::unwrap<JuceAudioSampleBufferWrapper>(buffer);
    // Short-circuits, so the tap reads only when it is live and the buffer unwrapped to an engine
    // sample buffer.
    return tap != nullptr && destination != nullptr && tap->readAndDiscardAudioSamples(*destination);
}

void AudioTapWrapper::discardAudioSamples(juce::int64 size)
{
    if (auto* tap = live())
        tap->discardAudioSamples(BridgeObject::toInt(size));
}

void AudioTapWrapper::addNumChannelsChangeListener(
    std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> listener)
{
    auto* engineListener = BridgeObject::unwrap<BridgingChangeListenerWrapper>(listener);
    BridgeObject::changeListeners(
        [&]
        {
            // Liveness is checked inside the function, when it runs, rather than before
            // changeListeners is entered.
            if (auto* tap = live(); tap != nullptr && engineListener != nullptr)
                tap->getNumChannelsChangeBroadcaster().addChangeListener(engineListener);
        });
}

void AudioTapWrapper::removeNumChannelsChangeListener(
    std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> listener)
{
    auto* engineListener = BridgeObject::unwrap<BridgingChangeListenerWrapper>(listener);
    BridgeObject::changeListeners(
        [&]
        {
            if (auto* tap = live(); tap != nullptr && engineListener != nullptr)
                tap->getNumChannelsChangeBroadcaster().removeChangeListener(engineListener);
        });
}

std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterArray> AudioTapWrapper::getParameters()
{
    // A gone tap is passed on as null, with the same broadcaster the wrapper watches.
    return JuceAudioProcessorWrapper::makeParameters(live(), liveness.getBroadcaster());
}

std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroup> AudioTapWrapper::getParameterTree()
{
    return JuceAudioProcessorWrapper::makeParameterTree(live(), liveness.getBroadcaster());
}

double AudioTapWrapper::getSampleRate()
{
    auto* tap = live();
    // Unlike the optional getters, a caller cannot tell a gone tap from a zero rate here.
    return tap != nullptr ? tap->getSampleRate() : 0.0;
}

juce::int64 AudioTapWrapper::getBlockSize()
{
    auto* tap = live();
    return tap != nullptr ? tap->getBlockSize() : 0;
}

} // namespace kelvane
