#pragma once

#include "Engine/SpectrumAnalyzer.h"
#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCSpectrumAnalyzer.h"
#include "JUCEWrappers/WrapperLiveness.h"

#include <memory>

namespace kelvane
{

// Points at an analyser and watches it: once the analyser is gone every
// operation does nothing and answers 0.
class SpectrumAnalyzerWrapper : public virtual QuarnAudioSwift::ObjCSpectrumAnalyzer
{
public:
    // Null for a missing analyser.
    static std::shared_ptr<SpectrumAnalyzerWrapper> create(SpectrumAnalyzer* analyzer);

    juce::int64 getFFTOrder() override;
    juce::int64 getFFTSize() override;
    juce::int64 getBinSize() override;
    juce::int64 getFFTOverlapCount() override;
    juce::int64 getNumChannels() override;
    void addSamples(std::shared_ptr<JUCEWrappersSwift::ObjCAudioBuffer> buffer) override;
    void addListener(std::shared_ptr<QuarnAudioSwift::ObjCSpectrumAnalyzerListener> listener) override;
    void removeListener(std::shared_ptr<QuarnAudioSwift::ObjCSpectrumAnalyzerListener> listener) override;

    SpectrumAnalyzer* getInternalPtr() const noexcept { return _internal; }

protected:
    explicit SpectrumAnalyzerWrapper(SpectrumAnalyzer* analyzer);

private:
    SpectrumAnalyzer* live() const noexcept { return liveness.isAvailable() ? _internal : nullptr; }

    SpectrumAnalyzer* const _internal;
    WrapperLiveness liveness;
};

} // namespace kelvane
