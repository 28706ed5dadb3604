/*
 * Bridges an analyser it does not own, watched through WrapperLiveness. Each call asks live();
 * once the analyser is gone, the getters answer 0 and the other calls do nothing. Listener changes
 * run inside BridgeObject::changeListeners and register the engine-side listener unwrapped from
 * the interface's listener object.
 */
#include "QuarnAudio/SpectrumAnalyzerWrapper.h"

#include "JUCEWrappers/BridgeObject.h"
#include "JUCEWrappers/JuceAudioSampleBufferWrapper.h"
#include "QuarnAudio/SpectrumAnalyzerBridgingListenerWrapper.h"

namespace kelvane
{

std::shared_ptr<SpectrumAnalyzerWrapper> SpectrumAnalyzerWrapper::create(SpectrumAnalyzer* analyzer)
{
    // Null in gives null out; otherwise each call makes a new bridge object, even for the same
    // analyser.
    return analyzer != nullptr ? BridgeObject::adopt(new SpectrumAnalyzerWrapper(analyzer)) : nullptr;
}

SpectrumAnalyzerWrapper::SpectrumAnalyzerWrapper(SpectrumAnalyzer* analyzer)
    : _internal(analyzer), liveness(analyzer)
{
}

juce::int64 SpectrumAnalyzerWrapper::getFFTOrder()
{
    auto* analyzer = live();
    return analyzer != nullptr ? analyzer->getFFTOrder() : 0;
}

juce::int64 SpectrumAnalyzerWrapper::getFFTSize()
{
    auto* analyzer = live();
    return analyzer != nullptr ? analyzer->getFFTSize() : 0;
}

juce::int64 SpectrumAnalyzerWrapper::getBinSize()
{
    auto* analyzer = live();
    // Counts the non-negative-frequency bins of a real FFT; for example, an FFT size of 1024 gives
    // 1024 / 2 + 1 = 513.
    return analyzer != nullptr ? analyzer->getFFTSize() / 2 + 1 : 0;
}

juce::int64 SpectrumAnalyzerWrapper::getFFTOverlapCount()
{
    auto* analyzer = live();
    return analyzer != nullptr ? analyzer->getFFTOverlapCount() : 0;
}

juce::int64 SpectrumAnalyzerWrapper::getNumChannels()
{
    auto* analyzer = live();
    return analyzer != nullptr ? analyzer->getNumChannels() : 0;
}

void SpectrumAnalyzerWrapper::addSamples(std::shared_ptr<JUCEWrappersSwift::ObjCAudioBuffer> buffer)
{
    auto* analyzer = live();
    auto* samples = BridgeObject::unwrap<JuceAudioSampleBufferWrapper>(buffer);
    // Samples are fed only when the analyser lives and the buffer unwraps to the framework's
    // sample buffer wrapper; otherwise the buffer is dropped without notice.
    if (analyzer != nullptr && samples != nullptr)
        analyzer->addSamples(*samples);
}

void SpectrumAnalyzerWrapper::addListener(
    std::shared_ptr<QuarnAudioSwift::ObjCSpectrumAnalyzerListener> listener)
{
    BridgeObject::changeListeners(
        [&]
        {
            if (auto* analyzer = live())
                analyzer->addListener(
                    BridgeObject::unwrap<SpectrumAnalyzerBridgingListenerWrapper>(listener));
        });
}

void SpectrumAnalyzerWrapper::removeListener(
    std::shared_ptr<QuarnAudioSwift::ObjCSpectrumAnalyzerListener> listener)
{
    BridgeObject::changeListeners(
        [&]
        {
            if (auto* analyzer = live())
                analyzer->removeListener(
                    BridgeObject::unwrap<SpectrumAnalyzerBridgingListenerWrapper>(listener));
        });
}

} // namespace kelvane
