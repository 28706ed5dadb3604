#pragma once

#include "QuarnUI/Sources/Metal/MetalCommandQueue.h"
#include "QuarnUI/Sources/Metal/MetalDevice.h"

// The one device and the one queue of the process, made on first use and kept
// until the process ends. Every view, buffer and pipeline uses this device and
// every frame of every view goes through this queue, in commit order.
namespace QuarnUI::MetalGlobals
{

MetalDevice& device();
MetalCommandQueue& commandQueue();

} // namespace QuarnUI::MetalGlobals
