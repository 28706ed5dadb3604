#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QuarnUI
{

// A framed card over a dimming backdrop: the backdrop fills the whole area, the
// card (corner radius 10, the theme's background) takes the area but never more
// than its maximum size, centred, and its content fills the card in the theme's
// foreground colour. The backdrop takes the clicks that miss the content, so
// nothing below reacts while a card is shown.
class RoundedCard : public juce::Component
{
public:
    static constexpr float cornerRadius = 10.0f;

    RoundedCard(double maxWidth, double maxHeight, std::unique_ptr<juce::Component> content);
    ~RoundedCard() override;

    // The card's frame in an area offered to it.
    static juce::Rectangle<double> cardFrame(juce::Rectangle<double> offered, double maxWidth,
                                             double maxHeight);

    juce::Rectangle<double> getCardBounds() const;
    juce::Component* getContent() const noexcept { return content.get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    double maxWidth;
    double maxHeight;
    std::unique_ptr<juce::Component> content;
};

} // namespace QuarnUI
