#pragma once

#include "QuarnUI/Sources/Theme/Color.h"
#include "UI_LiteAndStandard/Sources/PluginProcessorWrapper.h"
#include "UI_Shared/Sources/View/CardLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace UI_LiteAndStandard
{

// The four parameter panels of the edition in one column on the card look:
// ambience gain, ambience low pass, ambience delay, output gain, 10 points apart,
// each with its help text. The component reaches CardLook::margin() beyond the
// card for its shadows.
class ParameterPanelList : public juce::Component
{
public:
    struct Props
    {
        PluginProcessorWrapper* processor = nullptr;
        std::vector<QuarnUI::Color> colors;
        float width = 200.0f;
    };

    static constexpr float spacing = 10.0f;

    // The help text of each panel, by the engine's parameter position.
    static const std::array<juce::String, 4>& descriptions();

    explicit ParameterPanelList(Props props);
    ~ParameterPanelList() override;

    static juce::Rectangle<int> boundsForCard(juce::Rectangle<int> card)
    {
        return UI_Shared::CardLook::boundsForCard(card);
    }
    juce::Rectangle<int> cardBounds() const { return card.cardBounds(); }

    // Where the panels sit inside a card of the given size, top to bottom.
    static std::vector<juce::Rectangle<float>> panelFrames(juce::Rectangle<float> card, float panelWidth,
                                                           float panelHeight);

    const std::vector<std::unique_ptr<juce::Component>>& panels() const noexcept { return panelViews; }

    void resized() override;

private:
    Props props;
    UI_Shared::CardLook card;
    std::vector<std::unique_ptr<juce::Component>> panelViews;
};

} // namespace UI_LiteAndStandard
