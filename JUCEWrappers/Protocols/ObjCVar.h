#pragma once

#include <juce_core/juce_core.h>

namespace JUCEWrappersSwift
{

// A dynamically typed value with the framework's conversions.
class ObjCVar
{
public:
    virtual ~ObjCVar() = default;

    virtual juce::int64 toInt() = 0;
    virtual bool toBool() = 0;
    virtual float toFloat() = 0;
    virtual double toDouble() = 0;
    virtual juce::String toString() = 0;
    virtual bool isVoid() = 0;
};

} // namespace JUCEWrappersSwift
