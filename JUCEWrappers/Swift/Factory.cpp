/*
 * Keeps the shared factory in an atomic pointer so that any thread can read or replace it.
 */
#include "JUCEWrappers/Swift/Factory.h"

#include "Platform/Precondition.h"

#include <atomic>

namespace JUCEWrappersSwift
{
namespace
{

// Holds only the address, so a factory passed to setShared must outlive its time here. Release
// stores pair with acquire loads, so a reader sees the factory fully built.
std::atomic<const JUCEWrappersSwift_ObjCObjectFactory*> slot{nullptr};

} // namespace

const JUCEWrappersSwift_ObjCObjectFactory& Factory::shared()
{
    const auto* factory = slot.load(std::memory_order_acquire);
    KELVANE_PRECONDITION(factory != nullptr, "the object factory is used before the entry view installed it");
    return *factory;
}

void Factory::setShared(const JUCEWrappersSwift_ObjCObjectFactory& factory) noexcept
{
    slot.store(&factory, std::memory_order_release);
}

void Factory::reset() noexcept
{
    slot.store(nullptr, std::memory_order_release);
}

bool Factory::isSet() noexcept
{
    return slot.load(std::memory_order_acquire) != nullptr;
}

} // namespace JUCEWrappersSwift
