/*
 * Defines the edition processor wrapper once and explicitly instantiates it for the lite, standard
 * and multiband protocols, so the definitions can stay out of the header. create admits a
 * processor only when its reported edition matches the template argument. Liveness watches the
 * framework processor that the IPluginProcessor exposes, and every getter goes through live().
 * Each getter wraps the engine object it reaches in a fresh bridge wrapper, which then watches
 * that object on its own.
 */
#include "QuarnAudio/EditionPluginProcessorWrapper.h"

#include "Engine/AudioTap.h"
#include "JUCEWrappers/BridgeObject.h"
#include "JUCEWrappers/JuceAudioProcessorWrapper.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCLiteEditionPluginProcessor.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCMultibandEditionPluginProcessor.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCStandardEditionPluginProcessor.h"
#include "QuarnAudio/AudioTapWrapper.h"
#include "QuarnAudio/IPluginStateWrapper.h"
#include "QuarnAudio/ISharedStorageWrapper.h"
#include "QuarnAudio/MainProcessorWrapper.h"

namespace kelvane
{

template <typename EditionProtocol, Edition edition>
std::shared_ptr<EditionPluginProcessorWrapper<EditionProtocol, edition>>
EditionPluginProcessorWrapper<EditionProtocol, edition>::create(IPluginProcessor* processor)
{
    // A null processor short-circuits before getEdition is asked; for example, the lite
    // instantiation given a processor that reports Edition::standard answers null.
    if (processor == nullptr || processor->getEdition() != edition)
        return nullptr;

    return BridgeObject::adopt(new EditionPluginProcessorWrapper(processor));
}

// The constructor dereferences the processor, so it relies on create having rejected null; it is
// private and create is its only caller.
template <typename EditionProtocol, Edition edition>
EditionPluginProcessorWrapper<EditionProtocol, edition>::EditionPluginProcessorWrapper(
    IPluginProcessor* processor)
    : _internal(processor), liveness(&processor->getProcessor())
{
}

template <typename EditionProtocol, Edition edition>
std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterArray>
EditionPluginProcessorWrapper<EditionProtocol, edition>::getParameters()
{
    // A gone processor is passed on as null together with the broadcaster, as in the tap wrapper.
    auto* processor = live();
    return JuceAudioProcessorWrapper::makeParameters(
        processor != nullptr ? &processor->getProcessor() : nullptr, liveness.getBroadcaster());
}

template <typename EditionProtocol, Edition edition>
std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroup>
EditionPluginProcessorWrapper<EditionProtocol, edition>::getParameterTree()
{
    auto* processor = live();
    return JuceAudioProcessorWrapper::makeParameterTree(
        processor != nullptr ? &processor->getProcessor() : nullptr, liveness.getBroadcaster());
}

template <typename EditionProtocol, Edition edition>
double EditionPluginProcessorWrapper<EditionProtocol, edition>::getSampleRate()
{
    auto* processor = live();
    return processor != nullptr ? processor->getProcessor().getSampleRate() : 0.0;
}

template <typename EditionProtocol, Edition edition>
juce::int64 EditionPluginProcessorWrapper<EditionProtocol, edition>::getBlockSize()
{
    auto* processor = live();
    return processor != nullptr ? processor->getProcessor().getBlockSize() : 0;
}

template <typename EditionProtocol, Edition edition>
std::shared_ptr<UI_Shared::ObjCSharedStorage>
EditionPluginProcessorWrapper<EditionProtocol, edition>::getSharedStorage()
{
    auto* processor = live();
    // Each call makes a separate wrapper around the same storage.
    return processor != nullptr ? ISharedStorageWrapper::create(&processor->getSharedStorage()) : nullptr;
}

template <typename EditionProtocol, Edition edition>
std::shared_ptr<UI_Shared::ObjCPluginState>
EditionPluginProcessorWrapper<EditionProtocol, edition>::getPluginState()
{
    auto* processor = live();
    return processor != nullptr ? IPluginStateWrapper::create(&processor->getPluginState()) : nullptr;
}

template <typename EditionProtocol, Edition edition>
std::shared_ptr<UI_Shared::ObjCMainProcessor>
EditionPluginProcessorWrapper<EditionProtocol, edition>::getMainProcessor()
{
    auto* processor = live();
    // Passes on whatever chain pointer the processor answers now, so successive calls can wrap
    // different chains.
    return processor != nullptr ? MainProcessorWrapper::create(processor->getMainProcessor()) : nullptr;
}

template <typename EditionProtocol, Edition edition>
std::shared_ptr<QuarnAudioSwift::ObjCAudioTap>
EditionPluginProcessorWrapper<EditionProtocol, edition>::getInputTap()
{
    auto* processor = live();
    // A new tap wrapper per call, each watching the tap through its own liveness.
    return processor != nullptr ? AudioTapWrapper::create(&processor->getInputTap()) : nullptr;
}

template <typename EditionProtocol, Edition edition>
std::shared_ptr<QuarnAudioSwift::ObjCAudioTap>
EditionPluginProcessorWrapper<EditionProtocol, edition>::getOutputTap()
{
    auto* processor = live();
    return processor != nullptr ? AudioTapWrapper::create(&processor->getOutputTap()) : nullptr;
}

template <typename EditionProtocol, Edition edition>
juce::String EditionPluginProcessorWrapper<EditionProtocol, edition>::getVersion()
{
    auto* processor = live();
    return processor != nullptr ? processor->getVersion() : juce::String();
}

template <typename EditionProtocol, Edition edition>
juce::int64 EditionPluginProcessorWrapper<EditionProtocol, edition>::getEdition()
{
    // Answers from the template argument alone, so it still answers correctly after the processor
    // is gone.
    return static_cast<juce::int64>(edition);
}

// Only these three pairings of protocol and edition exist for other files to use, and each pairs a
// protocol with its own edition value.
template class EditionPluginProcessorWrapper<UI_Shared::ObjCLiteEditionPluginProcessor, Edition::lite>;
template class EditionPluginProcessorWrapper<UI_Shared::ObjCStandardEditionPluginProcessor,
                                             Edition::standard>;
template class EditionPluginProcessorWrapper<UI_Shared::ObjCMultibandEditionPluginProcessor,
                                             Edition::multiband>;

} // namespace kelvane
