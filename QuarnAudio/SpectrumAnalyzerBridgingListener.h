#pragma once

#include "Engine/SpectrumAnalyzer.h"

namespace kelvane
{

class SpectrumAnalyzerBridgingListenerWrapper;

// The engine side of an analyser listener bridge object: hands each frame to
// the bridge object's closure, synchronously inside the feeding call.
class SpectrumAnalyzerBridgingListener : public SpectrumAnalyzer::IListener
{
public:
    explicit SpectrumAnalyzerBridgingListener(SpectrumAnalyzerBridgingListenerWrapper& owner);
    ~SpectrumAnalyzerBridgingListener() override;

    void onAnalysisFrame(SpectrumAnalyzer* analyzer, const SpectrumAnalyzer::SpectrumData& frame) override;

private:
    SpectrumAnalyzerBridgingListenerWrapper& wrapper;

    JUCE_DECLARE_NON_COPYABLE(SpectrumAnalyzerBridgingListener)
};

} // namespace kelvane
