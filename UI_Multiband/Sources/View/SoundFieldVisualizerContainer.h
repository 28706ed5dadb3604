#pragma once

#include "UI_Multiband/Sources/Models/BandParameterGroup.h"
#include "UI_Multiband/Sources/Models/PluginProcessorWrapper.h"
#include "UI_Multiband/Sources/View/TabState.h"
#include "UI_Shared/Sources/View/SoundFieldVisualizer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace UI_Multiband::SoundFieldVisualizer
{

// The sound field of one band: the dot rings under the three circles, driven by
// the band's ambience gain (middle glow), its gain (the circles' opacity, where
// the single-band window uses the low-pass) and its ambience delay (the scales).
// No card of its own: the visualiser card around it is the frame.
class Container : public juce::Component
{
public:
    using FloatParameter = BandParameterGroup::FloatParameter;
    using Circles = UI_Shared::SoundFieldVisualizer::Circles<FloatParameter>;

    struct Props
    {
        std::shared_ptr<PluginProcessorWrapper> processor;
        TabState::Tab bandType = TabState::Tab::mid;
    };

    explicit Container(Props props, UI_Shared::AnimationClock clock = UI_Shared::systemAnimationClock());

    // Another band (or processor): the circles follow its parameters at once.
    void setProps(Props props);
    const Props& getProps() const noexcept { return props; }

    // The band's group, made anew over the processor's tree at every read.
    std::shared_ptr<BandParameterGroup> band() const;

    const Circles& circles() const noexcept { return *circlesView; }
    const UI_Shared::SoundFieldVisualizer::BackGround& backGround() const noexcept { return background; }

    void resized() override;

private:
    Circles::Props circlesProps() const;

    Props props;
    UI_Shared::SoundFieldVisualizer::BackGround background;
    std::unique_ptr<Circles> circlesView;
};

} // namespace UI_Multiband::SoundFieldVisualizer
