/*
 * Paints a dimming backdrop over the whole component and a rounded card centred on it, and places
 * the content in the card. paint and resized both go through cardFrame, so the drawn card and the
 * content's bounds always agree.
 */
#include "QuarnUI/Sources/Components/RoundedCard.h"

#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/QuarnTheme.h"

#include <algorithm>

namespace QuarnUI
{

RoundedCard::RoundedCard(double maxW, double maxH, std::unique_ptr<juce::Component> cardContent)
    : maxWidth(maxW), maxHeight(maxH), content(std::move(cardContent))
{
    if (content != nullptr)
        addAndMakeVisible(*content);
}

RoundedCard::~RoundedCard() = default;

juce::Rectangle<double> RoundedCard::cardFrame(juce::Rectangle<double> offered, double maxW, double maxH)
{
    // Example: offered 800 x 600 with a maximum of 500 x 700 gives 500 x 600, at x 150. A negative
    // maximum counts as 0.
    return offered.withSizeKeepingCentre(std::clamp(offered.getWidth(), 0.0, std::max(0.0, maxW)),
                                         std::clamp(offered.getHeight(), 0.0, std::max(0.0, maxH)));
}

juce::Rectangle<double> RoundedCard::getCardBounds() const
{
    return cardFrame(getLocalBounds().toDouble(), maxWidth, maxHeight);
}

void RoundedCard::paint(juce::Graphics& g)
{
    g.fillAll(Color::backdrop());
    g.setColour(quarnTheme(*this).background);
    g.fillRoundedRectangle(getCardBounds().toFloat(), cornerRadius);
}

void RoundedCard::resized()
{
    if (content != nullptr)
        content->setBounds(getCardBounds().toNearestInt());
}

} // namespace QuarnUI
