/*
 * Lets the bridge read a processor's sample rate, block size and parameters, reaching the
 * processor only through live(). The processor is watched only if dynamic_cast finds it is itself
 * a DestructionBroadcaster, and that same broadcaster is handed to the parameter list and tree it
 * produces, so they go quiet with it.
 */
#include "JUCEWrappers/JuceAudioProcessorWrapper.h"

#include "JUCEWrappers/BridgeObject.h"
#include "JUCEWrappers/JuceAudioProcessorParameterArrayWrapper.h"
#include "JUCEWrappers/JuceAudioProcessorParameterGroupWrapper.h"

namespace kelvane
{

std::shared_ptr<JuceAudioProcessorWrapper> JuceAudioProcessorWrapper::create(juce::AudioProcessor* processor)
{
    return BridgeObject::adopt(new JuceAudioProcessorWrapper(processor));
}

JuceAudioProcessorWrapper::JuceAudioProcessorWrapper(juce::AudioProcessor* processor)
    : _internal(processor), liveness(dynamic_cast<juce::DestructionBroadcaster*>(processor))
{
}

std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterArray>
JuceAudioProcessorWrapper::makeParameters(juce::AudioProcessor* processor,
                                          juce::DestructionBroadcaster* owner)
{
    return JuceAudioProcessorParameterArrayWrapper::create(
        processor != nullptr ? processor->getParameters() : juce::Array<juce::AudioProcessorParameter*>(),
        owner);
}

std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroup>
JuceAudioProcessorWrapper::makeParameterTree(juce::AudioProcessor* processor,
                                             juce::DestructionBroadcaster* owner)
{
    return JuceAudioProcessorParameterGroupWrapper::create(
        processor != nullptr ? &processor->getParameterTree() : nullptr, owner);
}

std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterArray>
JuceAudioProcessorWrapper::getParameters()
{
    return makeParameters(live(), liveness.getBroadcaster());
}

std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroup>
JuceAudioProcessorWrapper::getParameterTree()
{
    return makeParameterTree(live(), liveness.getBroadcaster());
}

double JuceAudioProcessorWrapper::getSampleRate()
{
    auto* processor = live();
    return processor != nullptr ? processor->getSampleRate() : 0.0;
}

juce::int64 JuceAudioProcessorWrapper::getBlockSize()
{
    auto* processor = live();
    return processor != nullptr ? processor->getBlockSize() : 0;
}

} // namespace kelvane
