#pragma once

#include "QuarnBasics/Sources/LevelsProvider.h"
#include "QuarnUI/Sources/Metal/MetalRenderCommandBufferFactory.h"
#include "QuarnUI/Sources/Metal/MetalRenderPassDescriptor.h"
#include "QuarnUI/Sources/Metal/MetalView.h"
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterRenderResourceBuffers.h"
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterShader.h"

#include <cstdint>
#include <memory>

namespace QuarnUI::LevelMeter
{

// Draws the meter for one channel count: every frame it samples the provider's
// three decibel lists, turns them into bar positions and draws one quad.
class Coordinator : public MetalViewDelegate
{
public:
    Coordinator(std::shared_ptr<const QuarnBasics::LevelsProvider> levelsProvider, std::int64_t numChannels);

    void draw(MetalView& view) override;
    void drawableSizeWillChange(MetalView&, juce::Point<int>) override {}

    // Samples the provider into the buffers; false (nothing written) when a
    // list does not hold one value per channel of the buffers.
    bool updateBuffers();

    static MetalGradient negativeAreaGradient();
    static MetalGradient positiveAreaGradient();

    const MetalRenderCommandBufferFactory<Shader, RenderResourceBuffers> commandBufferFactory;
    const std::shared_ptr<RenderResourceBuffers> renderResources;
    const std::shared_ptr<const QuarnBasics::LevelsProvider> levelsProvider;
    const std::int64_t numChannels;

private:
    MetalRenderPassDescriptor descriptor = MetalRenderPassDescriptor::clearingToOpaqueBlack();
};

} // namespace QuarnUI::LevelMeter
