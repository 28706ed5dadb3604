#pragma once

#include "JUCEWrappers/Protocols/ObjCAudioProcessor.h"

namespace QuarnAudioSwift
{

// A processor of the plug-in itself (the plug-in processor or one of its taps).
class ObjCProcessorBase : public virtual JUCEWrappersSwift::ObjCAudioProcessor
{
};

} // namespace QuarnAudioSwift
