#pragma once

#include <functional>
#include <memory>

namespace QuarnAudioSwift
{

class ObjCSpectrumAnalyzer;
class ObjCSpectrumData;

// Receives every analysis frame, synchronously inside the call that fed the
// analyser.
class ObjCSpectrumAnalyzerListener
{
public:
    using OnAnalysisFrame = std::function<void(std::shared_ptr<ObjCSpectrumAnalyzer> analyzer,
                                               std::shared_ptr<ObjCSpectrumData> frame)>;

    virtual ~ObjCSpectrumAnalyzerListener() = default;

    virtual OnAnalysisFrame onAnalysisFrame() = 0;
    virtual void setOnAnalysisFrame(OnAnalysisFrame callback) = 0;
};

} // namespace QuarnAudioSwift
