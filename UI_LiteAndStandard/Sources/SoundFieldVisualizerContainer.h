#pragma once

#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterWrapper.h"
#include "UI_LiteAndStandard/Sources/PluginProcessorWrapper.h"
#include "UI_Shared/Sources/View/CardLook.h"
#include "UI_Shared/Sources/View/SoundFieldVisualizer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace UI_LiteAndStandard::SoundFieldVisualizer
{

// The sound-field card of the Lite/Standard window: the dot field on the card
// look, and over it the circles following ambience gain, low pass and delay
// (positions 0, 1 and 2 of the engine's parameters). The component reaches
// CardLook::margin() beyond the card for its shadows.
class Container : public juce::Component
{
public:
    using Circles =
        UI_Shared::SoundFieldVisualizer::Circles<JUCEWrappersSwift::ObjCAudioProcessorParameterWrapper>;

    struct Props
    {
        PluginProcessorWrapper* processor = nullptr;
    };

    explicit Container(Props props, UI_Shared::AnimationClock clock = UI_Shared::systemAnimationClock());
    ~Container() override;

    static juce::Rectangle<int> boundsForCard(juce::Rectangle<int> card)
    {
        return UI_Shared::CardLook::boundsForCard(card);
    }
    juce::Rectangle<int> cardBounds() const { return card.cardBounds(); }

    Circles& circles() noexcept { return *circlesView; }
    UI_Shared::SoundFieldVisualizer::BackGround& backGround() noexcept { return background; }

    void resized() override;

private:
    UI_Shared::SoundFieldVisualizer::BackGround background;
    UI_Shared::CardLook card{&background};
    std::unique_ptr<Circles> circlesView;
};

} // namespace UI_LiteAndStandard::SoundFieldVisualizer
