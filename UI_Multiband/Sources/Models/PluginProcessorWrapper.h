#pragma once

#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginProcessor.h"
#include "JUCEWrappers/Swift/ObjCAudioBufferWrapper.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorWrapper.h"
#include "QuarnAudio/Swift/ObjCAudioTapWrapper.h"
#include "QuarnAudio/Swift/ObjCSpectrumAnalyzerWrapper.h"
#include "QuarnUI/Sources/Services/TapReader.h"
#include "QuarnUI/Sources/Services/TapReaderAutoUpdater.h"
#include "UI_Multiband/Sources/Models/BandParameterGroup.h"
#include "UI_Shared/Sources/Models/Plugin.h"

#include <memory>

namespace UI_Multiband
{

// The Multiband engine as its window sees it: the processor's parameters and tree
// (new wrappers on every read), a reader of each of its two taps, the updater that
// reads both once per display refresh (input first), and the spectrum analyser fed
// with what the output reader reads. The entry view makes one per window. Of the
// engine's objects it owns only the analyser made for it. Message thread only.
class PluginProcessorWrapper : public ProcessorModel, public UI_Shared::Plugin
{
public:
    using Buffer = JUCEWrappersSwift::ObjCAudioBufferWrapper;
    using Reader = QuarnUI::TapReader<QuarnAudioSwift::ObjCAudioTapWrapper, Buffer>;
    using Updater = QuarnUI::TapReaderAutoUpdater<QuarnAudioSwift::ObjCAudioTapWrapper, Buffer>;
    using SpectrumAnalyzerWrapper = QuarnAudioSwift::ObjCSpectrumAnalyzerWrapper<Reader>;
    using BandParameterGroup = UI_Multiband::BandParameterGroup;
    using LinkFactory = QuarnUI::CVDisplayLinkManager::LinkFactory;

    // 2^13 = 8192-point transforms.
    static constexpr QuarnBasics::Int fftOrder = 13;

    // The processor must be the Multiband bridge processor, alive, and the audio
    // factory installed. `makeLink` makes the updater's display link.
    PluginProcessorWrapper(std::shared_ptr<UI_Shared::ObjCPluginProcessor> processor,
                           ListenerFactory makeListener,
                           const LinkFactory& makeLink = kelvane::DisplayLink::createWithActiveDisplays);
    ~PluginProcessorWrapper() override;

    const std::shared_ptr<Reader>& outputTapReader() const noexcept { return outputReader; }
    const std::shared_ptr<Reader>& inputTapReader() const noexcept { return inputReader; }
    const std::shared_ptr<Updater>& tapReaderUpdater() const noexcept { return updater; }
    const std::shared_ptr<SpectrumAnalyzerWrapper>& spectrumAnalyzerWrapper() const noexcept
    {
        return analyzerWrapper;
    }

    // Read from the engine at each access.
    juce::String version() const override;
    // As the engine answers it, unchecked.
    UI_Shared::Edition edition() const override;

    // The buffers both readers read into: new bridge buffers, cleared.
    static Buffer makeBuffer(QuarnBasics::Int numChannels, QuarnBasics::Int numSamples);

private:
    static std::shared_ptr<Reader> makeReader(std::shared_ptr<QuarnAudioSwift::ObjCAudioTap> tap);

    std::shared_ptr<Reader> outputReader;
    std::shared_ptr<Reader> inputReader;
    std::shared_ptr<Updater> updater;
    std::shared_ptr<SpectrumAnalyzerWrapper> analyzerWrapper;
};

} // namespace UI_Multiband
