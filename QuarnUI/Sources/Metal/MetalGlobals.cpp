/*
 * Function-local statics are built on first call. The queue's first use also creates the device.
 */
#include "QuarnUI/Sources/Metal/MetalGlobals.h"

namespace QuarnUI::MetalGlobals
{

MetalDevice& device()
{
    static MetalDevice theDevice;
    return theDevice;
}

MetalCommandQueue& commandQueue()
{
    static const std::shared_ptr<MetalCommandQueue> theQueue = device().newCommandQueue();
    return *theQueue;
}

} // namespace QuarnUI::MetalGlobals
