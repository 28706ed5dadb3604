#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace JUCEWrappersSwift
{
class ObjCAudioBuffer;
} // namespace JUCEWrappersSwift

namespace QuarnAudioSwift
{

class ObjCSpectrumAnalyzerListener;

class ObjCSpectrumAnalyzer
{
public:
    virtual ~ObjCSpectrumAnalyzer() = default;

    virtual juce::int64 getFFTOrder() = 0;
    virtual juce::int64 getFFTSize() = 0;

    // FFT size / 2 + 1.
    virtual juce::int64 getBinSize() = 0;
    virtual juce::int64 getFFTOverlapCount() = 0;
    virtual juce::int64 getNumChannels() = 0;

    // Analyses on the calling thread; listeners are told inside this call.
    virtual void addSamples(std::shared_ptr<JUCEWrappersSwift::ObjCAudioBuffer> buffer) = 0;
    virtual void addListener(std::shared_ptr<ObjCSpectrumAnalyzerListener> listener) = 0;

    // Acts only on the message thread.
    virtual void removeListener(std::shared_ptr<ObjCSpectrumAnalyzerListener> listener) = 0;
};

} // namespace QuarnAudioSwift
