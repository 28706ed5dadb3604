#pragma once

#include <juce_core/juce_core.h>

namespace JUCEWrappersSwift
{

// Anything the interface can show as text.
class ObjCStringConvertible
{
public:
    virtual ~ObjCStringConvertible() = default;

    virtual juce::String toString() = 0;
};

} // namespace JUCEWrappersSwift
