#pragma once

#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCOwnedSpectrumAnalyzer.h"
#include "QuarnAudio/SpectrumAnalyzerWrapper.h"

#include <memory>

namespace kelvane
{

// Owns its analyser: the analyser lives exactly as long as this bridge object,
// and its destruction orphans every other bridge object made for it (those
// handed to listener closures).
class OwnedSpectrumAnalyzerWrapper : public SpectrumAnalyzerWrapper,
                                     public virtual QuarnAudioSwift::ObjCOwnedSpectrumAnalyzer
{
public:
    // Null for a missing analyser.
    static std::shared_ptr<OwnedSpectrumAnalyzerWrapper> create(std::unique_ptr<SpectrumAnalyzer> analyzer);

private:
    explicit OwnedSpectrumAnalyzerWrapper(std::unique_ptr<SpectrumAnalyzer> analyzer);

    // Destroyed before the watching part of this object, whose listener the
    // analyser's broadcast then finds already told.
    std::unique_ptr<SpectrumAnalyzer> owned;
};

} // namespace kelvane
