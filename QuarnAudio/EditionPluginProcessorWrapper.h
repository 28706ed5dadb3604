#pragma once

#include "Engine/IPluginProcessor.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginProcessor.h"
#include "JUCEWrappers/WrapperLiveness.h"

#include <memory>

namespace kelvane
{

// The plug-in processor of one edition, the root from which the interface
// reaches everything else; every getter makes a new bridge object. The three
// editions differ only in their marker protocol and edition number.
//
// It watches the processor: once the processor is gone its getters answer
// null, 0 or empty lists instead of reaching into freed memory.
template <typename EditionProtocol, Edition edition>
class EditionPluginProcessorWrapper : public virtual EditionProtocol
{
public:
    // Null for a missing processor or a processor of another edition.
    static std::shared_ptr<EditionPluginProcessorWrapper> create(IPluginProcessor* processor);

    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterArray> getParameters() override;
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroup> getParameterTree() override;
    double getSampleRate() override;
    juce::int64 getBlockSize() override;

    std::shared_ptr<UI_Shared::ObjCSharedStorage> getSharedStorage() override;
    std::shared_ptr<UI_Shared::ObjCPluginState> getPluginState() override;

    // Around the chain in use now; around nothing before the first chain.
    std::shared_ptr<UI_Shared::ObjCMainProcessor> getMainProcessor() override;
    std::shared_ptr<QuarnAudioSwift::ObjCAudioTap> getInputTap() override;
    std::shared_ptr<QuarnAudioSwift::ObjCAudioTap> getOutputTap() override;
    juce::String getVersion() override;
    juce::int64 getEdition() override;

    IPluginProcessor* getInternalPtr() const noexcept { return _internal; }

private:
    explicit EditionPluginProcessorWrapper(IPluginProcessor* processor);

    IPluginProcessor* live() const noexcept { return liveness.isAvailable() ? _internal : nullptr; }

    IPluginProcessor* const _internal;
    WrapperLiveness liveness;
};

} // namespace kelvane
