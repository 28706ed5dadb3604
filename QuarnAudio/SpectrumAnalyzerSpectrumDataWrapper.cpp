/*
 * Wraps one copied analysis frame. spectrum() hands the interface a new audio buffer wrapper,
 * built from that stored copy, on each call.
 */
#include "QuarnAudio/SpectrumAnalyzerSpectrumDataWrapper.h"

#include "JUCEWrappers/BridgeObject.h"
#include "JUCEWrappers/JuceAudioSampleBufferWrapper.h"

namespace kelvane
{

std::shared_ptr<SpectrumAnalyzerSpectrumDataWrapper>
SpectrumAnalyzerSpectrumDataWrapper::create(const SpectrumAnalyzer::SpectrumData& frame)
{
    return BridgeObject::adopt(new SpectrumAnalyzerSpectrumDataWrapper(frame));
}

std::shared_ptr<JUCEWrappersSwift::ObjCAudioBuffer> SpectrumAnalyzerSpectrumDataWrapper::spectrum()
{
    return JuceAudioSampleBufferWrapper::create(_internal);
}

} // namespace kelvane
