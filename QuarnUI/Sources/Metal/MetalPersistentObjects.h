#pragma once

#include "QuarnUI/Sources/Metal/MetalCommandQueue.h"
#include "QuarnUI/Sources/Metal/MetalDevice.h"

#include <memory>

namespace QuarnUI
{

// A device and a queue of one's own. The renderers use MetalGlobals instead.
struct MetalPersistentObjects
{
    MetalPersistentObjects()
        : device(std::make_shared<MetalDevice>()), commandQueue(device->newCommandQueue())
    {
    }

    std::shared_ptr<MetalDevice> device;
    std::shared_ptr<MetalCommandQueue> commandQueue;
};

} // namespace QuarnUI
