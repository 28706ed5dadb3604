#pragma once

#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterGroupArray.h"
#include "JUCEWrappers/WrapperLiveness.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kelvane
{

// Holds its own copy of a list of parameter-group pointers (the groups stay
// the processor's), watching the owning processor when it is given.
class JuceAudioProcessorParameterGroupArrayWrapper
    : public virtual JUCEWrappersSwift::ObjCAudioProcessorParameterGroupArray
{
public:
    static std::shared_ptr<JuceAudioProcessorParameterGroupArrayWrapper>
    create(const juce::Array<const juce::AudioProcessorParameterGroup*>& groups,
           juce::DestructionBroadcaster* owner = nullptr);

    // A new group wrapper; null outside 0 to size - 1 or once the owner is gone.
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroup> at(juce::int64 index) override;
    juce::int64 size() override;

    juce::Array<const juce::AudioProcessorParameterGroup*>* getInternalPtr() noexcept { return &_internal; }

private:
    JuceAudioProcessorParameterGroupArrayWrapper(
        const juce::Array<const juce::AudioProcessorParameterGroup*>& groups,
        juce::DestructionBroadcaster* owner);

    juce::Array<const juce::AudioProcessorParameterGroup*> _internal;
    WrapperLiveness ownerLiveness;
};

} // namespace kelvane
