#pragma once

#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCSpectrumAnalyzerListener.h"
#include "QuarnAudio/SpectrumAnalyzerBridgingListener.h"

#include <memory>

namespace kelvane
{

// An analyser listener for the interface: its engine-side listener is what
// gets registered with an analyser.
class SpectrumAnalyzerBridgingListenerWrapper : public virtual QuarnAudioSwift::ObjCSpectrumAnalyzerListener
{
public:
    static std::shared_ptr<SpectrumAnalyzerBridgingListenerWrapper> create();
    ~SpectrumAnalyzerBridgingListenerWrapper() override;

    OnAnalysisFrame onAnalysisFrame() override;
    void setOnAnalysisFrame(OnAnalysisFrame callback) override;

    SpectrumAnalyzer::IListener* getInternalPtr() const noexcept;

private:
    SpectrumAnalyzerBridgingListenerWrapper();

    std::unique_ptr<SpectrumAnalyzerBridgingListener> _internal;
    OnAnalysisFrame _onAnalysisFrame;

    JUCE_DECLARE_NON_COPYABLE(SpectrumAnalyzerBridgingListenerWrapper)
};

} // namespace kelvane
