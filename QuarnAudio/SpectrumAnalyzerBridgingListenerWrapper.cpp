/*
 * Makes the interface's analyser listener, which owns its engine listener and stores the closure
 * that listener calls for each frame.
 */
#include "QuarnAudio/SpectrumAnalyzerBridgingListenerWrapper.h"

#include "JUCEWrappers/BridgeObject.h"

namespace kelvane
{

std::shared_ptr<SpectrumAnalyzerBridgingListenerWrapper> SpectrumAnalyzerBridgingListenerWrapper::create()
{
    return BridgeObject::adopt(new SpectrumAnalyzerBridgingListenerWrapper());
}

// The engine listener is made here in the constructor, so it exists for the wrapper's whole life.
SpectrumAnalyzerBridgingListenerWrapper::SpectrumAnalyzerBridgingListenerWrapper()
    : _internal(std::make_unique<SpectrumAnalyzerBridgingListener>(*this))
{
}

// Destroys the engine listener, which refers back to this object, before any member. Left to
// member order, the closure would be destroyed first.
SpectrumAnalyzerBridgingListenerWrapper::~SpectrumAnalyzerBridgingListenerWrapper()
{
    _internal.reset();
}

SpectrumAnalyzerBridgingListenerWrapper::OnAnalysisFrame
SpectrumAnalyzerBridgingListenerWrapper::onAnalysisFrame()
{
    return _onAnalysisFrame;
}

void SpectrumAnalyzerBridgingListenerWrapper::setOnAnalysisFrame(OnAnalysisFrame callback)
{
    _onAnalysisFrame = std::move(callback);
}

SpectrumAnalyzer::IListener* SpectrumAnalyzerBridgingListenerWrapper::getInternalPtr() const noexcept
{
    return _internal.get();
}

} // namespace kelvane
