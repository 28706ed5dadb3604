/*
 * Adopts a bridge object that hands the processor out through getInternalPtr only while it still
 * lives.
 */
#include "QuarnAudio/MainProcessorWrapper.h"

#include "JUCEWrappers/BridgeObject.h"

namespace kelvane
{

std::shared_ptr<MainProcessorWrapper> MainProcessorWrapper::create(IMainProcessor* mainProcessor)
{
    return BridgeObject::adopt(new MainProcessorWrapper(mainProcessor));
}

} // namespace kelvane
