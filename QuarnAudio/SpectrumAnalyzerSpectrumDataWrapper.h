#pragma once

#include "Engine/SpectrumAnalyzer.h"
#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCSpectrumData.h"

#include <memory>

namespace kelvane
{

// Holds its own copy of one analysis frame, which outlives the callback.
class SpectrumAnalyzerSpectrumDataWrapper : public virtual QuarnAudioSwift::ObjCSpectrumData
{
public:
    static std::shared_ptr<SpectrumAnalyzerSpectrumDataWrapper>
    create(const SpectrumAnalyzer::SpectrumData& frame);

    // A new buffer bridge object over a further copy on every call.
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioBuffer> spectrum() override;

    const SpectrumAnalyzer::SpectrumData* getInternalPtr() const noexcept { return &_internal; }

private:
    explicit SpectrumAnalyzerSpectrumDataWrapper(const SpectrumAnalyzer::SpectrumData& frame)
        : _internal(frame)
    {
    }

    const SpectrumAnalyzer::SpectrumData _internal;
};

} // namespace kelvane
