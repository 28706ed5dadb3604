/*
 * Engine-side half of an analyser listener. It keeps a reference to its owning bridge object and,
 * for each frame, passes the interface closure freshly made bridge objects.
 */
#include "QuarnAudio/SpectrumAnalyzerBridgingListener.h"

#include "QuarnAudio/SpectrumAnalyzerBridgingListenerWrapper.h"
#include "QuarnAudio/SpectrumAnalyzerSpectrumDataWrapper.h"
#include "QuarnAudio/SpectrumAnalyzerWrapper.h"

namespace kelvane
{

SpectrumAnalyzerBridgingListener::SpectrumAnalyzerBridgingListener(
    SpectrumAnalyzerBridgingListenerWrapper& owner)
    : wrapper(owner)
{
}

SpectrumAnalyzerBridgingListener::~SpectrumAnalyzerBridgingListener() = default;

void SpectrumAnalyzerBridgingListener::onAnalysisFrame(SpectrumAnalyzer* analyzer,
                                                       const SpectrumAnalyzer::SpectrumData& frame)
{
    // Skipped while no closure is set. The frame is copied into its data wrapper, and the analyser
    // gets a new wrapper that watches it.
    if (auto closure = wrapper.onAnalysisFrame())
        closure(SpectrumAnalyzerWrapper::create(analyzer),
                SpectrumAnalyzerSpectrumDataWrapper::create(frame));
}

} // namespace kelvane
