#pragma once

#include "JUCEWrappers/Protocols/JUCEWrappersSwift_ObjCObjectFactory.h"

#include <memory>

namespace QuarnAudioSwift
{

class ObjCSpectrumAnalyzer;
class ObjCSpectrumAnalyzerListener;

// The framework factory with the analyser operations added.
class QuarnAudioSwift_ObjCObjectFactory
    : public virtual JUCEWrappersSwift::JUCEWrappersSwift_ObjCObjectFactory
{
public:
    // A new analyser of 2^fftOrder points, owned by the returned bridge object.
    virtual std::shared_ptr<ObjCSpectrumAnalyzer> makeSpectrumAnalyzer(juce::int64 numChannels,
                                                                       juce::int64 fftOrder) const = 0;
    virtual std::shared_ptr<ObjCSpectrumAnalyzerListener> makeSpectrumAnalyzerListener() const = 0;
};

} // namespace QuarnAudioSwift
