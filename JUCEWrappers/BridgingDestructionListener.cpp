/*
 * Calls the wrapper's closure when the broadcaster it is registered with announces destruction; it
 * does nothing while no closure is set.
 */
#include "JUCEWrappers/BridgingDestructionListener.h"

#include "JUCEWrappers/BridgingDestructionListenerWrapper.h"

namespace kelvane
{

BridgingDestructionListener::BridgingDestructionListener(BridgingDestructionListenerWrapper& owner)
    : wrapper(owner)
{
}

BridgingDestructionListener::~BridgingDestructionListener() = default;

void BridgingDestructionListener::callback()
{
    if (auto closure = wrapper.callback())
        closure();
}

} // namespace kelvane
