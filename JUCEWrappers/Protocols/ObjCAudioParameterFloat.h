#pragma once

#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameter.h"

namespace JUCEWrappersSwift
{

// A continuous host parameter, also read and written in its own units.
class ObjCAudioParameterFloat : public virtual ObjCAudioProcessorParameter
{
public:
    virtual float get() = 0;

    // Does nothing when the value approximately equals the current one.
    virtual void set(float newValue) = 0;
};

} // namespace JUCEWrappersSwift
