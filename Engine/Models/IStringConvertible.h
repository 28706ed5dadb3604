/*
 * An abstract interface for objects that render themselves as text.
 */
#pragma once

#include <juce_core/juce_core.h>

namespace kelvane
{

class IStringConvertible
{
public:
    virtual ~IStringConvertible() = default;
    virtual juce::String toString() = 0;
};

} // namespace kelvane
