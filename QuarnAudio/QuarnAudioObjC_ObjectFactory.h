#pragma once

#include "JUCEWrappers/JUCEWrappersObjC_ObjectFactory.h"
#include "JUCEWrappers/Protocols/QuarnAudioSwift/QuarnAudioSwift_ObjCObjectFactory.h"

namespace kelvane
{

// The factory the editor hands to the interface: every framework operation,
// plus analysers and analyser listeners. It has no state; the one process-wide
// instance is what gets handed around.
class QuarnAudioObjC_ObjectFactory : public JUCEWrappersObjC_ObjectFactory,
                                     public virtual QuarnAudioSwift::QuarnAudioSwift_ObjCObjectFactory
{
public:
    static const QuarnAudioObjC_ObjectFactory& instance();

    // Null when the analyser can't be made: a negative channel count, an
    // order outside 1 to SpectrumAnalyzer::maxFFTOrder, or too little memory.
    std::shared_ptr<QuarnAudioSwift::ObjCSpectrumAnalyzer>
    makeSpectrumAnalyzer(juce::int64 numChannels, juce::int64 fftOrder) const override;
    std::shared_ptr<QuarnAudioSwift::ObjCSpectrumAnalyzerListener>
    makeSpectrumAnalyzerListener() const override;

protected:
    QuarnAudioObjC_ObjectFactory() = default;
};

} // namespace kelvane
