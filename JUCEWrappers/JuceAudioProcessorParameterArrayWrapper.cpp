/*
 * Exposes a copied list of parameter pointers to the bridge by index, turning each entry into a
 * new parameter wrapper when asked. The owner broadcaster given at creation is passed on to each
 * wrapper, so a parameter that cannot announce its own destruction is still watched through its
 * processor.
 */
#include "JUCEWrappers/JuceAudioProcessorParameterArrayWrapper.h"

#include "JUCEWrappers/BridgeObject.h"
#include "JUCEWrappers/JuceAudioProcessorParameterWrapper.h"

namespace kelvane
{

std::shared_ptr<JuceAudioProcessorParameterArrayWrapper>
JuceAudioProcessorParameterArrayWrapper::create(const juce::Array<juce::AudioProcessorParameter*>& parameters,
                                                juce::DestructionBroadcaster* owner)
{
    return BridgeObject::adopt(new JuceAudioProcessorParameterArrayWrapper(parameters, owner));
}

JuceAudioProcessorParameterArrayWrapper::JuceAudioProcessorParameterArrayWrapper(
    const juce::Array<juce::AudioProcessorParameter*>& parameters, juce::DestructionBroadcaster* owner)
    : _internal(parameters), ownerLiveness(owner)
{
}

std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameter>
JuceAudioProcessorParameterArrayWrapper::at(juce::int64 index)
{
    // The range test comes before the cast to int, so a 64-bit index such as 2^32 is rejected
    // instead of wrapping round to a small valid index.
    if (index < 0 || index >= _internal.size() || !ownerLiveness.isAvailable())
        return nullptr;

    auto* parameter = _internal.getUnchecked(static_cast<int>(index));
    if (parameter == nullptr)
        return nullptr;

    return JuceAudioProcessorParameterWrapper::create(parameter, ownerLiveness.getBroadcaster());
}

juce::int64 JuceAudioProcessorParameterArrayWrapper::size()
{
    return _internal.size();
}

} // namespace kelvane
