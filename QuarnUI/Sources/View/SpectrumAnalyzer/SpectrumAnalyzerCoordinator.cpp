/*
 * Feeds the Metal spectrum renderer. At construction it fixes the bin count from the provider and
 * sizes the vertex count and resource buffers for it. On each draw it works out the bins' x
 * positions (cached per bin count and Nyquist), the first channel's relative heights and the
 * drawable resolution, writes them into the buffers, and then asks the command buffer factory to
 * draw. A frame whose data does not match the construction-time bin count, or whose drawable is
 * empty, is skipped.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerCoordinator.h"

#include "Platform/VectorOperations.h"
#include "QuarnUI/Sources/Metal/MetalGlobals.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/DecibelsToRelativePositions.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqsToRelativePosition.h"

#include <algorithm>

namespace QuarnUI::SpectrumAnalyzer
{

namespace
{
// Used when the provider reports no sample rate.
constexpr float defaultNyquist = 24000.0f;

std::int64_t binSizeOf(const std::shared_ptr<const SpectrumProvider>& provider)
{
    // A null provider or a negative count is treated as 0 bins.
    return provider != nullptr ? std::max<std::int64_t>(provider->binSize(), 0) : 0;
}
} // namespace

const MetalGradient& defaultGradient()
{
    static const MetalGradient gradient{MetalColor::genericRGB(1.0f, 1.0f, 0.2f, 0.8f),
                                        MetalColor::genericRGB(0.0f, 1.0f, 0.4f, 0.8f)};
    return gradient;
}

std::int64_t Coordinator::numVerticesFor(std::int64_t bins)
{
    // Two vertices for each of the (B - 1) x 8 + 1 points; nothing below two bins.
    return bins < 2 ? 0 : 2 * ((bins - 1) * pathSubdivisionLevel + 1);
}

Coordinator::Coordinator(std::shared_ptr<const SpectrumProvider> provider, SpectrumAnalyzerDrawMode drawMode,
                         const MetalGradient& gradient)
    : binSize(binSizeOf(provider)),
      commandBufferFactory(numVerticesFor(binSize),
                           drawMode == SpectrumAnalyzerDrawMode::fill ? MetalPrimitiveType::triangleStrip
                                                                      : MetalPrimitiveType::lineStrip,
                           std::make_shared<RenderResourceBuffers>(MetalGlobals::device(), binSize, gradient,
                                                                   pathSubdivisionLevel, drawMode)),
      resourceBuffers(commandBufferFactory.resourceBuffers), spectrumProvider(std::move(provider))
{
}

std::vector<float> Coordinator::getRelativeXPositions() const
{
    const auto bins = binSizeOf(spectrumProvider);
    if (bins < 2)
        return {};
    const auto rate = spectrumProvider->sampleRate();
    const float nyquist = rate.has_value() ? static_cast<float>(*rate) / 2.0f : defaultNyquist;
    // Reuses the cached positions while neither the bin count nor the Nyquist frequency has
    // changed.
    if (binPositions.bins == bins && binPositions.nyquist == nyquist)
        return binPositions.x;
    std::vector<float> freqs(static_cast<std::size_t>(bins));
    // A ramp 0...bins-1 scaled by nyquist / (bins - 1) places the first bin at 0 Hz and the last
    // at Nyquist. With 5 bins at 48 kHz: 0, 6000, 12000, 18000 and 24000 Hz.
    vdsp::vramp(0.0f, 1.0f, freqs.data(), freqs.size());
    vdsp::vsmul(freqs.data(), nyquist / static_cast<float>(bins - 1), freqs.data(), freqs.size());
    // The vector conversion clamps, so 0 Hz maps to 0 and 24000 Hz maps to 1, like 20 kHz.
    binPositions = {bins, nyquist, FreqsToRelativePosition::convert(freqs)};
    return binPositions.x;
}

std::vector<float> Coordinator::spectrumToRelativeHeights(const std::vector<std::vector<float>>& spectrum)
{
    // Only the first channel is drawn.
    return DecibelsToRelativePositions::shared().convert(spectrum.front());
}

std::vector<float> Coordinator::getResolution(const MetalView& view)
{
    const auto size = view.getDrawableSize();
    return {static_cast<float>(size.x), static_cast<float>(size.y)};
}

std::optional<Coordinator::ResourceBufferData> Coordinator::getResourceBufferData(const MetalView& view) const
{
    // binSize is the count the buffers were built for at construction.
    if (spectrumProvider == nullptr || binSize < 2)
        return std::nullopt;
    ResourceBufferData data;
    data.x = getRelativeXPositions();
    if (spectrumProvider->isActive())
    {
        const auto spectrum = spectrumProvider->readSpectrum();
        if (spectrum.empty())
            return std::nullopt;
        data.y = spectrumToRelativeHeights(spectrum);
    }
    else
    {
        // An inactive provider gets all heights 0, the value the decibel scale gives its top
        // bound, with the current bin count.
        data.y.assign(static_cast<std::size_t>(binSizeOf(spectrumProvider)), 0.0f);
    }
    data.resolution = getResolution(view);
    return data;
}

bool Coordinator::updateBuffers(const MetalView& view)
{
    const auto data = getResourceBufferData(view);
    if (!data.has_value())
        return false;
    const auto bins = static_cast<std::size_t>(binSize);
    // If the provider's bin count has changed since construction, or the drawable has no area, the
    // frame is dropped rather than written into buffers of the wrong size.
    if (data->x.size() != bins || data->y.size() != bins || data->resolution.size() != 2 ||
        data->resolution[0] <= 0.0f || data->resolution[1] <= 0.0f)
        return false;
    resourceBuffers->yPositionBuffer.update(data->y);
    resourceBuffers->xPositionBuffer.update(data->x);
    resourceBuffers->resolutionBuffer.update(data->resolution);
    return true;
}

void Coordinator::draw(MetalView& view)
{
    if (!updateBuffers(view))
        return;
    // Drawing happens only after all three buffers hold this frame's data.
    commandBufferFactory.drawFrame(view, descriptor);
}

} // namespace QuarnUI::SpectrumAnalyzer
