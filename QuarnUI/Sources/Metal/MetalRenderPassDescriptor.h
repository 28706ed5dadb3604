#pragma once

#include "QuarnUI/Sources/Metal/MetalRenderTarget.h"
#include "QuarnUI/Sources/Metal/MetalTypes.h"

#include <juce_graphics/juce_graphics.h>

namespace QuarnUI
{

struct MetalRenderPassColorAttachment
{
    MetalLoadAction loadAction = MetalLoadAction::clear;
    MetalClearColor clearColor{0.0, 0.0, 0.0, 1.0};
    // The image the pass draws into; set anew for every frame.
    juce::Image texture;
    // Where the pass records what it drew (may be null).
    MetalDrawnArea* drawnArea = nullptr;
};

struct MetalRenderPassDescriptor
{
    MetalRenderPassColorAttachment colorAttachment0;

    // The renderers' pass: every frame starts from opaque black.
    static MetalRenderPassDescriptor clearingToOpaqueBlack()
    {
        MetalRenderPassDescriptor descriptor;
        descriptor.colorAttachment0.loadAction = MetalLoadAction::clear;
        descriptor.colorAttachment0.clearColor = {0.0, 0.0, 0.0, 1.0};
        return descriptor;
    }
};

} // namespace QuarnUI
