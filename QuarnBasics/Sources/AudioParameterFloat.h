#pragma once

#include "QuarnBasics/Sources/AudioProcessorParameter.h"

namespace QuarnBasics
{

// A continuous parameter, also read and set in its own units.
class AudioParameterFloat : public virtual AudioProcessorParameter
{
public:
    virtual float rangedValue() const = 0;
    // Sets a value in the parameter's own units and tells the host.
    virtual void setRangedValueNotifyingHost(float value) = 0;
};

} // namespace QuarnBasics
