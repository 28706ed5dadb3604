#include "QuarnUI/Sources/Utils/PaintTarget.h"

namespace QuarnUI
{

namespace
{

// The renderer keeps its state where only a class derived from it may look.
struct SoftwareRendererAccess : juce::LowLevelGraphicsSoftwareRenderer
{
    static juce::RenderingHelpers::SoftwareRendererSavedState&
    currentState(juce::LowLevelGraphicsSoftwareRenderer& renderer)
    {
        return *(renderer.*(&SoftwareRendererAccess::stack));
    }
};

using RectangleListClip = juce::RenderingHelpers::ClipRegions<
    juce::RenderingHelpers::SoftwareRendererSavedState>::RectangleListRegion;

} // namespace

std::optional<PaintTarget> PaintTarget::of(juce::Graphics& g)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*>(&g.getInternalContext());
    if (renderer == nullptr)
        return std::nullopt;
    auto& state = SoftwareRendererAccess::currentState(*renderer);
    if (!state.transform.isOnlyTranslated || !state.image.isValid())
        return std::nullopt;
    PaintTarget target{state.image, state.transform.offset, {}};
    if (state.clip == nullptr)
        return target; // clipped away: nothing may be written
    // A clip shaped by a path has soft edges that a rectangle list cannot say.
    const auto* rectangles = dynamic_cast<const RectangleListClip*>(state.clip.get());
    if (rectangles == nullptr)
        return std::nullopt;
    target.clip = rectangles->clip;
    return target;
}

} // namespace QuarnUI
