/*
 * Stacks a sound field background and the three-circle view over one band, both filling the
 * container and letting mouse clicks pass through. The circles read the band's ambience gain, gain
 * and ambience delay parameters. `setProps` rebuilds those parameters from the new processor or
 * band and hands them to the circles.
 */
#include "UI_Multiband/Sources/View/SoundFieldVisualizerContainer.h"

#include "Platform/Precondition.h"

namespace UI_Multiband::SoundFieldVisualizer
{

Container::Container(Props initialProps, UI_Shared::AnimationClock clock) : props(std::move(initialProps))
{
    KELVANE_PRECONDITION(props.processor != nullptr, "the band's sound field needs the processor");
    // Neither the container nor its children take clicks, so the views beneath get them.
    setInterceptsMouseClicks(false, false);
    addAndMakeVisible(background);
    // The clock goes to the circles, the only animated part.
    circlesView = std::make_unique<Circles>(circlesProps(), std::move(clock));
    addAndMakeVisible(*circlesView);
}

void Container::setProps(Props newProps)
{
    KELVANE_PRECONDITION(newProps.processor != nullptr, "the band's sound field needs the processor");
    props = std::move(newProps);
    // The circles switch to the new band's parameters without being rebuilt.
    circlesView->setProps(circlesProps());
}

std::shared_ptr<BandParameterGroup> Container::band() const
{
    // A new group over the processor's tree on every call.
    return BandParameterGroup::make(*props.processor, props.bandType);
}

Container::Circles::Props Container::circlesProps() const
{
    // One group per parameter, as each circle input is read on its own.
    return {band()->ambienceGain(), band()->gain(), band()->ambienceDelay()};
}

void Container::resized()
{
    // Background and circles share the whole bounds, with the circles painted on top.
    background.setBounds(getLocalBounds());
    circlesView->setBounds(getLocalBounds());
}

} // namespace UI_Multiband::SoundFieldVisualizer
