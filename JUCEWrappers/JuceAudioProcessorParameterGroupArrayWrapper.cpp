/*
 * Gives the bridge indexed access to a copied list of parameter groups, wrapping each entry in a
 * new group wrapper when asked. Every wrapper it makes shares the same owner broadcaster, so a
 * whole subtree stops answering once that processor is gone.
 */
#include "JUCEWrappers/JuceAudioProcessorParameterGroupArrayWrapper.h"

#include "JUCEWrappers/BridgeObject.h"
#include "JUCEWrappers/JuceAudioProcessorParameterGroupWrapper.h"

namespace kelvane
{

std::shared_ptr<JuceAudioProcessorParameterGroupArrayWrapper>
JuceAudioProcessorParameterGroupArrayWrapper::create(
    const juce::Array<const juce::AudioProcessorParameterGroup*>& groups, juce::DestructionBroadcaster* owner)
{
    return BridgeObject::adopt(new JuceAudioProcessorParameterGroupArrayWrapper(groups, owner));
}

JuceAudioProcessorParameterGroupArrayWrapper::JuceAudioProcessorParameterGroupArrayWrapper(
    const juce::Array<const juce::AudioProcessorParameterGroup*>& groups, juce::DestructionBroadcaster* owner)
    : _internal(groups), ownerLiveness(owner)
{
}

std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroup>
JuceAudioProcessorParameterGroupArrayWrapper::at(juce::int64 index)
{
    if (index < 0 || index >= _internal.size() || !ownerLiveness.isAvailable())
        return nullptr;

    // getUnchecked is reached only after the range test above, and the cast is exact because the
    // index is below an int size.
    auto* group = _internal.getUnchecked(static_cast<int>(index));
    if (group == nullptr)
        return nullptr;

    return JuceAudioProcessorParameterGroupWrapper::create(group, ownerLiveness.getBroadcaster());
}

juce::int64 JuceAudioProcessorParameterGroupArrayWrapper::size()
{
    return _internal.size();
}

} // namespace kelvane
