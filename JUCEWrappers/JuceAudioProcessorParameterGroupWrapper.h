#pragma once

#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterGroup.h"
#include "JUCEWrappers/WrapperLiveness.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kelvane
{

// Points at a parameter group without owning it. A group does not broadcast
// its destruction; given the owning processor's broadcaster, the wrapper
// watches that instead. Around nothing (the root's parent), or once the owner
// is gone, it answers empty texts and empty lists.
class JuceAudioProcessorParameterGroupWrapper
    : public virtual JUCEWrappersSwift::ObjCAudioProcessorParameterGroup
{
public:
    static std::shared_ptr<JuceAudioProcessorParameterGroupWrapper>
    create(const juce::AudioProcessorParameterGroup* group, juce::DestructionBroadcaster* owner = nullptr);

    juce::String getID() override;
    juce::String getName() override;
    juce::String getSeparator() override;
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroup> getParent() override;
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroupArray>
    getSubgroups(bool recursive) override;
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterArray>
    getParameters(bool recursive) override;
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroupArray>
    getGroupsForParameter(std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameter> parameter) override;

    const juce::AudioProcessorParameterGroup* getInternalPtr() const noexcept { return _internal; }

private:
    JuceAudioProcessorParameterGroupWrapper(const juce::AudioProcessorParameterGroup* group,
                                            juce::DestructionBroadcaster* owner);

    const juce::AudioProcessorParameterGroup* live() const noexcept;

    const juce::AudioProcessorParameterGroup* _internal;
    WrapperLiveness ownerLiveness;
};

} // namespace kelvane
