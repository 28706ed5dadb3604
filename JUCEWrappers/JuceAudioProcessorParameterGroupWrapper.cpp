/*
 * Answers queries about one parameter group for the bridge, reading the group only through live(),
 * which yields null once the owning processor is gone. Results that are themselves groups or lists
 * come back as new wrappers built around the same owner broadcaster, so every object reached from
 * the tree stops answering together. When the group is missing, each query returns an empty string
 * or an empty wrapped list rather than null.
 */
#include "JUCEWrappers/JuceAudioProcessorParameterGroupWrapper.h"

#include "JUCEWrappers/BridgeObject.h"
#include "JUCEWrappers/JuceAudioProcessorParameterArrayWrapper.h"
#include "JUCEWrappers/JuceAudioProcessorParameterGroupArrayWrapper.h"
#include "JUCEWrappers/JuceAudioProcessorParameterWrapper.h"

namespace kelvane
{

std::shared_ptr<JuceAudioProcessorParameterGroupWrapper>
JuceAudioProcessorParameterGroupWrapper::create(const juce::AudioProcessorParameterGroup* group,
                                                juce::DestructionBroadcaster* owner)
{
    return BridgeObject::adopt(new JuceAudioProcessorParameterGroupWrapper(group, owner));
}

JuceAudioProcessorParameterGroupWrapper::JuceAudioProcessorParameterGroupWrapper(
    const juce::AudioProcessorParameterGroup* group, juce::DestructionBroadcaster* owner)
    : _internal(group), ownerLiveness(owner)
{
}

// Every query goes through this, so a null _internal and a gone owner take the same empty path.
const juce::AudioProcessorParameterGroup* JuceAudioProcessorParameterGroupWrapper::live() const noexcept
{
    return ownerLiveness.isAvailable() ? _internal : nullptr;
}

juce::String JuceAudioProcessorParameterGroupWrapper::getID()
{
    auto* group = live();
    return group != nullptr ? group->getID() : juce::String();
}

juce::String JuceAudioProcessorParameterGroupWrapper::getName()
{
    auto* group = live();
    return group != nullptr ? group->getName() : juce::String();
}

juce::String JuceAudioProcessorParameterGroupWrapper::getSeparator()
{
    auto* group = live();
    return group != nullptr ? group->getSeparator() : juce::String();
}

std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroup>
JuceAudioProcessorParameterGroupWrapper::getParent()
{
    auto* group = live();
    // The root's getParent yields null, and the result is then a wrapper around nothing rather
    // than a null pointer; its own queries answer empty.
    return create(group != nullptr ? group->getParent() : nullptr, ownerLiveness.getBroadcaster());
}

std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroupArray>
JuceAudioProcessorParameterGroupWrapper::getSubgroups(bool recursive)
{
    auto* group = live();
    // An empty array stands in for a gone group, so the caller gets a list of size 0 rather than
    // null.
    return JuceAudioProcessorParameterGroupArrayWrapper::create(
        group != nullptr ? group->getSubgroups(recursive)
                         : juce::Array<const juce::AudioProcessorParameterGroup*>(),
        ownerLiveness.getBroadcaster());
}

std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterArray>
JuceAudioProcessorParameterGroupWrapper::getParameters(bool recursive)
{
    auto* group = live();
    return JuceAudioProcessorParameterArrayWrapper::create(
        group != nullptr ? group->getParameters(recursive) : juce::Array<juce::AudioProcessorParameter*>(),
        ownerLiveness.getBroadcaster());
}

std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroupArray>
JuceAudioProcessorParameterGroupWrapper::getGroupsForParameter(
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameter> parameter)
{
    juce::Array<const juce::AudioProcessorParameterGroup*> groups;

    // The framework's search matches a missing parameter against sub-group
    // nodes, so only a real parameter is looked for.
    auto* group = live();
    // A parameter wrapper of another type, or a null shared pointer, fails this cast and leaves
    // groups empty.
    auto* parameterWrapper = dynamic_cast<JuceAudioProcessorParameterWrapper*>(parameter.get());

    if (group != nullptr && parameterWrapper != nullptr && parameterWrapper->isInternalAvailable())
        groups = group->getGroupsForParameter(parameterWrapper->getInternalPtr());

    return JuceAudioProcessorParameterGroupArrayWrapper::create(groups, ownerLiveness.getBroadcaster());
}

} // namespace kelvane
