#pragma once

#include "JUCEWrappers/Protocols/ObjCAudioProcessor.h"
#include "JUCEWrappers/WrapperLiveness.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kelvane
{

// Points at a processor without owning it. A processor that broadcasts its
// destruction (every processor of the plug-in does) is watched, and so are
// the parameter lists and groups handed out for it: once it is gone they
// answer 0 and empty lists.
class JuceAudioProcessorWrapper : public virtual JUCEWrappersSwift::ObjCAudioProcessor
{
public:
    static std::shared_ptr<JuceAudioProcessorWrapper> create(juce::AudioProcessor* processor);

    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterArray> getParameters() override;
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroup> getParameterTree() override;
    double getSampleRate() override;
    juce::int64 getBlockSize() override;

    juce::AudioProcessor* getInternalPtr() const noexcept { return _internal; }

    // The processor's parameter list and tree as bridge objects that watch the
    // given owner; shared with the other processor bridge objects.
    static std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterArray>
    makeParameters(juce::AudioProcessor* processor, juce::DestructionBroadcaster* owner);
    static std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroup>
    makeParameterTree(juce::AudioProcessor* processor, juce::DestructionBroadcaster* owner);

private:
    explicit JuceAudioProcessorWrapper(juce::AudioProcessor* processor);

    juce::AudioProcessor* live() const noexcept { return liveness.isAvailable() ? _internal : nullptr; }

    juce::AudioProcessor* _internal;
    WrapperLiveness liveness;
};

} // namespace kelvane
