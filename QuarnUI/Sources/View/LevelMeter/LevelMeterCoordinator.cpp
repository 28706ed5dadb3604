/*
 * Builds the meter's buffers for one channel count and, each frame, fills them from the provider
 * before drawing. draw calls drawFrame only when updateBuffers succeeds.
 */
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterCoordinator.h"

#include "QuarnUI/Sources/View/LevelMeter/LevelMeterDecibelsToRelativePositions.h"

namespace QuarnUI::LevelMeter
{

namespace
{
std::shared_ptr<RenderResourceBuffers> makeBuffers(std::int64_t numChannels)
{
    return std::make_shared<RenderResourceBuffers>(numChannels, Coordinator::negativeAreaGradient(),
                                                   Coordinator::positiveAreaGradient());
}
} // namespace

MetalGradient Coordinator::negativeAreaGradient()
{
    // The start colour is the colour at the bottom edge and the end colour is the colour at the
    // zero-dB line, as Shader::shade blends them.
    return {MetalColor::genericRGB(0.2f, 1.0f, 0.5f, 1.0f), MetalColor::genericRGB(0.0f, 1.0f, 0.2f, 1.0f)};
}

MetalGradient Coordinator::positiveAreaGradient()
{
    // The top edge's red is 2.0 as given; the 8-bit target saturates it.
    return {MetalColor::genericRGB(1.0f, 0.5f, 0.0f, 1.0f), MetalColor::genericRGB(2.0f, 0.0f, 0.0f, 1.0f)};
}

Coordinator::Coordinator(std::shared_ptr<const QuarnBasics::LevelsProvider> provider, std::int64_t channels)
    : commandBufferFactory(4, MetalPrimitiveType::triangleStrip, makeBuffers(channels)),
      renderResources(commandBufferFactory.resourceBuffers), levelsProvider(std::move(provider)),
      numChannels(channels)
{
}

bool Coordinator::updateBuffers()
{
    if (levelsProvider == nullptr)
        return false;
    const auto peaks = levelsProvider->peaksDB();
    const auto rms = levelsProvider->rmsDB();
    const auto holds = levelsProvider->peakHoldsDB();
    // Example: a coordinator built for 2 channels while the provider now reports lists of three
    // values returns false every frame, until IndicatorView::update installs a coordinator for 3.
    const auto expected = static_cast<std::size_t>(numChannels);
    // Between a channel-count change and the coordinator for the new count.
    if (peaks.size() != expected || rms.size() != expected || holds.size() != expected)
        return false;

    const auto peakPositions = dbToRelativePositions(peaks);
    const auto rmsPositions = dbToRelativePositions(rms);
    const auto holdPositions = dbToRelativePositions(holds);
    renderResources->peakHeightsBuffer.update(peakPositions);
    renderResources->rmsHeightsBuffer.update(rmsPositions);
    // After the size check, this equals numChannels.
    renderResources->numChannelsBuffer.update(
        std::vector<std::int64_t>{static_cast<std::int64_t>(rmsPositions.size())});
    renderResources->peakHoldHeightsBuffer.update(holdPositions);
    return true;
}

void Coordinator::draw(MetalView& view)
{
    if (!updateBuffers())
        return;
    commandBufferFactory.drawFrame(view, descriptor);
}

} // namespace QuarnUI::LevelMeter
