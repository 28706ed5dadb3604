#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace UI_Shared
{

// The look of the lower-row cards: the background colour in a rounded rectangle
// lifted by the toolkit's two bump shadows. The shadows reach margin() points
// beyond the card, so this component is that much larger than the card on every
// side; cardBounds() is the card itself. The shadow picture is made once per size.
//
// Content painted inside the card can be clipped to its rounded corners: give it
// as `clippedContent` (painted here, not a child: it takes no mouse input).
class CardLook : public juce::Component
{
public:
    explicit CardLook(juce::Component* clippedContent = nullptr);

    static int margin();

    // A card that lies on a plain backdrop of this colour paints it under its
    // shadows itself and is then opaque, so a picture kept of it is copied,
    // not blended.
    void setBackdrop(std::optional<juce::Colour> colour);

    // This component's bounds for a card at `card` (in the parent's coordinates).
    static juce::Rectangle<int> boundsForCard(juce::Rectangle<int> card) { return card.expanded(margin()); }
    juce::Rectangle<int> cardBounds() const { return getLocalBounds().reduced(margin()); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool hitTest(int x, int y) override { return cardBounds().contains(x, y); }

private:
    juce::Path cardOutline() const;

    juce::Component* clippedContent;
    std::optional<juce::Colour> backdrop;
    juce::Image shadowPicture;
    float shadowScale = 0.0f;
};

} // namespace UI_Shared
