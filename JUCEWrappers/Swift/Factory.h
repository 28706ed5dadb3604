#pragma once

#include "JUCEWrappers/Protocols/JUCEWrappersSwift_ObjCObjectFactory.h"

namespace JUCEWrappersSwift
{

// The process-wide slot of the object factory through which interface code makes
// every bridge object. The entry view fills it (through the audio slot) before it
// makes any wrapper; reading it while empty is a programming error.
class Factory
{
public:
    Factory() = delete;

    static const JUCEWrappersSwift_ObjCObjectFactory& shared();
    static void setShared(const JUCEWrappersSwift_ObjCObjectFactory& factory) noexcept;

    // Empties the slot again (for teardown and tests).
    static void reset() noexcept;
    static bool isSet() noexcept;
};

} // namespace JUCEWrappersSwift
