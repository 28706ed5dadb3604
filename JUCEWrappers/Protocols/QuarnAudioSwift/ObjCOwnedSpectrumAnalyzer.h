#pragma once

#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCSpectrumAnalyzer.h"

namespace QuarnAudioSwift
{

// An analyser that lives exactly as long as its bridge object.
class ObjCOwnedSpectrumAnalyzer : public virtual ObjCSpectrumAnalyzer
{
};

} // namespace QuarnAudioSwift
