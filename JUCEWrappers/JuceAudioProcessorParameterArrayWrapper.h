#pragma once

#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterArray.h"
#include "JUCEWrappers/WrapperLiveness.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kelvane
{

// Holds its own copy of a list of parameter pointers (the parameters stay the
// processor's). Given the owning processor's destruction broadcaster, it
// watches it and hands out nothing once the processor is gone.
class JuceAudioProcessorParameterArrayWrapper
    : public virtual JUCEWrappersSwift::ObjCAudioProcessorParameterArray
{
public:
    static std::shared_ptr<JuceAudioProcessorParameterArrayWrapper>
    create(const juce::Array<juce::AudioProcessorParameter*>& parameters,
           juce::DestructionBroadcaster* owner = nullptr);

    // A new parameter wrapper; null outside 0 to size - 1 or once the owner is gone.
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameter> at(juce::int64 index) override;
    juce::int64 size() override;

    juce::Array<juce::AudioProcessorParameter*>* getInternalPtr() noexcept { return &_internal; }

private:
    JuceAudioProcessorParameterArrayWrapper(const juce::Array<juce::AudioProcessorParameter*>& parameters,
                                            juce::DestructionBroadcaster* owner);

    juce::Array<juce::AudioProcessorParameter*> _internal;
    WrapperLiveness ownerLiveness;
};

} // namespace kelvane
