/*
 * Declares the identifier interface: comparison against another identifier bridge object and
 * conversion to text.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace JUCEWrappersSwift
{

class ObjCIdentifier
{
public:
    virtual ~ObjCIdentifier() = default;

    virtual bool equals(std::shared_ptr<ObjCIdentifier> other) = 0;
    virtual juce::String toString() = 0;
};

} // namespace JUCEWrappersSwift
