/*
 * A bridge UUID that can be compared with another UUID handle and printed as hexadecimal text.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace JUCEWrappersSwift
{

class ObjCUuid
{
public:
    virtual ~ObjCUuid() = default;

    virtual bool equals(std::shared_ptr<ObjCUuid> other) = 0;

    // 32 lower-case hexadecimal digits.
    virtual juce::String toString() = 0;
};

} // namespace JUCEWrappersSwift
