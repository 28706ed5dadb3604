#pragma once

#include <juce_core/juce_core.h>

namespace JUCEWrappersSwift
{

class ObjCStringArray
{
public:
    virtual ~ObjCStringArray() = default;

    // The empty string outside 0 to size - 1.
    virtual juce::String at(juce::int64 index) = 0;
    virtual juce::int64 size() = 0;
};

} // namespace JUCEWrappersSwift
