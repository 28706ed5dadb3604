/*
 * Wires the Multiband processor's taps for its window. The constructor makes one reader per tap,
 * an updater over both readers, and a spectrum analyser fed by the output reader. The destructor
 * releases the updater and the analyser before the readers are destroyed. version() and edition()
 * query the engine on every call.
 */
#include "UI_Multiband/Sources/Models/PluginProcessorWrapper.h"

#include "QuarnAudio/Swift/Factory.h"

namespace UI_Multiband
{

PluginProcessorWrapper::Buffer PluginProcessorWrapper::makeBuffer(QuarnBasics::Int numChannels,
                                                                  QuarnBasics::Int numSamples)
{
    // Passed to each reader as a function pointer, so every buffer a reader allocates comes from
    // here.
    return Buffer::makeAndClearBuffer(numChannels, numSamples);
}

std::shared_ptr<PluginProcessorWrapper::Reader>
PluginProcessorWrapper::makeReader(std::shared_ptr<QuarnAudioSwift::ObjCAudioTap> tap)
{
    // A null tap stops the program.
    KELVANE_PRECONDITION(tap != nullptr, "the Multiband processor offers both taps while it lives");
    return std::make_shared<Reader>(QuarnAudioSwift::ObjCAudioTapWrapper::create(std::move(tap)),
                                    &makeBuffer);
}

// Members initialise in declaration order (outputReader, inputReader, updater), so both readers
// exist before Updater::create receives them, input first.
PluginProcessorWrapper::PluginProcessorWrapper(std::shared_ptr<UI_Shared::ObjCPluginProcessor> processor,
                                               ListenerFactory makeListener, const LinkFactory& makeLink)
    : ProcessorModel(std::move(processor), std::move(makeListener)),
      outputReader(makeReader(internalProcessor()->getOutputTap())),
      inputReader(makeReader(internalProcessor()->getInputTap())),
      updater(Updater::create({inputReader, outputReader}, makeLink))
{
    // Each analyser from the factory that the slot holds when the channel count asks for one.
    analyzerWrapper = SpectrumAnalyzerWrapper::create(
        outputReader,
        [](QuarnBasics::Int numChannels)
        { return QuarnAudioSwift::Factory::shared().makeSpectrumAnalyzer(numChannels, fftOrder); },
        QuarnAudioSwift::Factory::shared().makeSpectrumAnalyzerListener());
}

PluginProcessorWrapper::~PluginProcessorWrapper()
{
    // The clock first, so no refresh reaches the readers while they go.
    updater.reset();
    // Then the analyser, which was given the output reader; after the body runs, the readers are
    // destroyed in reverse declaration order.
    analyzerWrapper.reset();
}

juce::String PluginProcessorWrapper::version() const
{
    return internalProcessor()->getVersion();
}

UI_Shared::Edition PluginProcessorWrapper::edition() const
{
    return static_cast<UI_Shared::Edition>(internalProcessor()->getEdition());
}

} // namespace UI_Multiband
