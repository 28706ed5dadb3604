#pragma once

#include "JUCEWrappers/Protocols/ObjCUuid.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace JUCEWrappersSwift
{

// A bridge id with equality and a text form, asked of the bridge at each use.
// The bridge answers no id for a tap that is gone: such an absent id has the
// empty text, equals another absent id and never equals a present one.
class ObjCUuidWrapper
{
public:
    explicit ObjCUuidWrapper(std::shared_ptr<ObjCUuid> id) : wrapped(std::move(id)) {}

    juce::String toString() const { return wrapped != nullptr ? wrapped->toString() : juce::String(); }

    friend bool operator==(const ObjCUuidWrapper& a, const ObjCUuidWrapper& b)
    {
        if (a.wrapped == nullptr || b.wrapped == nullptr)
            return a.wrapped == b.wrapped;
        return a.wrapped->equals(b.wrapped);
    }

    const std::shared_ptr<ObjCUuid>& internalUuid() const noexcept { return wrapped; }

private:
    std::shared_ptr<ObjCUuid> wrapped;
};

} // namespace JUCEWrappersSwift
