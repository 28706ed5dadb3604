/*
 * Makes the bridge object that owns its spectrum analyser, and refuses a null one.
 */
#include "QuarnAudio/OwnedSpectrumAnalyzerWrapper.h"

#include "JUCEWrappers/BridgeObject.h"

namespace kelvane
{

std::shared_ptr<OwnedSpectrumAnalyzerWrapper>
OwnedSpectrumAnalyzerWrapper::create(std::unique_ptr<SpectrumAnalyzer> analyzer)
{
    return analyzer != nullptr ? BridgeObject::adopt(new OwnedSpectrumAnalyzerWrapper(std::move(analyzer)))
                               : nullptr;
}

// The base is built before the owned member, so analyzer.get() is read before the move empties the
// pointer.
OwnedSpectrumAnalyzerWrapper::OwnedSpectrumAnalyzerWrapper(std::unique_ptr<SpectrumAnalyzer> analyzer)
    : SpectrumAnalyzerWrapper(analyzer.get()), owned(std::move(analyzer))
{
}

} // namespace kelvane
