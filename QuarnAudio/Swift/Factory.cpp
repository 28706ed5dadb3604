/*
 * Keeps the audio bridge's factory in an atomic slot and mirrors every store into the framework
 * wrappers' slot.
 */
#include "QuarnAudio/Swift/Factory.h"

#include "JUCEWrappers/Swift/Factory.h"
#include "Platform/Precondition.h"

#include <atomic>

namespace QuarnAudioSwift
{
namespace
{

std::atomic<const QuarnAudioSwift_ObjCObjectFactory*> slot{nullptr};

} // namespace

const QuarnAudioSwift_ObjCObjectFactory& Factory::shared()
{
    // Acquire pairs with the release in setShared, so a factory stored on one thread is seen whole
    // on another.
    const auto* factory = slot.load(std::memory_order_acquire);
    KELVANE_PRECONDITION(factory != nullptr,
                         "the audio object factory is used before the entry view installed it");
    return *factory;
}

void Factory::setShared(const QuarnAudioSwift_ObjCObjectFactory& factory) noexcept
{
    slot.store(&factory, std::memory_order_release);
    // The audio slot is written first, then the framework one; isSet reads only the audio slot.
    JUCEWrappersSwift::Factory::setShared(factory);
}

void Factory::reset() noexcept
{
    slot.store(nullptr, std::memory_order_release);
    JUCEWrappersSwift::Factory::reset();
}

bool Factory::isSet() noexcept
{
    return slot.load(std::memory_order_acquire) != nullptr;
}

} // namespace QuarnAudioSwift
