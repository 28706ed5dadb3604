#pragma once

#include "QuarnBasics/Sources/SpectrumProvider.h"
#include "QuarnUI/Sources/Metal/MetalGradient.h"
#include "QuarnUI/Sources/Metal/MetalRenderCommandBufferFactory.h"
#include "QuarnUI/Sources/Metal/MetalRenderPassDescriptor.h"
#include "QuarnUI/Sources/Metal/MetalView.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerDrawMode.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerRenderResourceBuffers.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerShader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace QuarnUI::SpectrumAnalyzer
{

// One spectrum frame as lists of decibel values, one per channel.
using SpectrumProvider = QuarnBasics::SpectrumProvider<std::vector<std::vector<float>>>;

// The yellow-to-green gradient at alpha 0.8 that a path gets when given no colour.
const MetalGradient& defaultGradient();

// Draws one curve for the bin count the provider had when the coordinator was
// made: every frame maps each bin to a point of the plot and draws the strip.
class Coordinator : public MetalViewDelegate
{
public:
    Coordinator(std::shared_ptr<const SpectrumProvider> spectrumProvider, SpectrumAnalyzerDrawMode drawMode,
                const MetalGradient& gradient);

    void draw(MetalView& view) override;
    void drawableSizeWillChange(MetalView&, juce::Point<int>) override {}

    struct ResourceBufferData
    {
        std::vector<float> x;
        std::vector<float> y;
        std::vector<float> resolution;
    };

    // The frame's lists; none when the frame cannot be drawn (no provider,
    // fewer than two bins, a frame without channels).
    std::optional<ResourceBufferData> getResourceBufferData(const MetalView& view) const;
    std::vector<float> getRelativeXPositions() const;
    static std::vector<float> spectrumToRelativeHeights(const std::vector<std::vector<float>>& spectrum);
    static std::vector<float> getResolution(const MetalView& view);

    // Writes the frame's lists; false (nothing written) when a list does not
    // have the buffers' length.
    bool updateBuffers(const MetalView& view);

    static constexpr std::int64_t pathSubdivisionLevel = 8;
    static std::int64_t numVerticesFor(std::int64_t binSize);

    const std::int64_t binSize;
    const MetalRenderCommandBufferFactory<Shader, RenderResourceBuffers> commandBufferFactory;
    const std::shared_ptr<RenderResourceBuffers> resourceBuffers;
    // Replaced on every update of the host.
    std::shared_ptr<const SpectrumProvider> spectrumProvider;
    const std::int64_t subdivisionLevel = pathSubdivisionLevel;

private:
    MetalRenderPassDescriptor descriptor = MetalRenderPassDescriptor::clearingToOpaqueBlack();
    // The bin positions depend on the bin count and the rate alone: kept
    // until either changes.
    struct BinPositions
    {
        std::int64_t bins = 0;
        float nyquist = 0.0f;
        std::vector<float> x;
    };
    mutable BinPositions binPositions;
};

} // namespace QuarnUI::SpectrumAnalyzer
