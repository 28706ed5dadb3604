#pragma once

#include "JUCEWrappers/Protocols/QuarnAudioSwift/QuarnAudioSwift_ObjCObjectFactory.h"

namespace QuarnAudioSwift
{

// The process-wide slot of the audio bridge's object factory. Setting it also
// sets the framework wrappers' slot to the same factory, so both always agree.
// Each entry view sets it first, before it makes any wrapper; reading it while
// empty is a programming error.
class Factory
{
public:
    Factory() = delete;

    static const QuarnAudioSwift_ObjCObjectFactory& shared();
    static void setShared(const QuarnAudioSwift_ObjCObjectFactory& factory) noexcept;

    // Empties both slots (for teardown and tests).
    static void reset() noexcept;
    static bool isSet() noexcept;
};

} // namespace QuarnAudioSwift
