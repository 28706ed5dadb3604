/*
 * Paints a card with cached shadows and optional clipped content. paint() fills the backdrop and
 * draws a shadow picture that is rendered once per size and pixel scale. It then fills the rounded
 * card over the shadows and paints the content through the card's outline. resized() drops the
 * shadow picture and fits the content to the card, so both stay tied to cardBounds().
 */
#include "UI_Shared/Sources/View/CardLook.h"

#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/Styles.h"
#include "QuarnUI/Sources/Theme/ViewEffect.h"

namespace UI_Shared
{

CardLook::CardLook(juce::Component* content) : clippedContent(content)
{
    // The card takes no clicks itself, but children may.
    setInterceptsMouseClicks(false, true);
}

int CardLook::margin()
{
    // Computed once per process from the bump effect's reach.
    static const int reach = QuarnUI::bump().margin();
    return reach;
}

juce::Path CardLook::cardOutline() const
{
    juce::Path outline;
    outline.addRoundedRectangle(cardBounds().toFloat(), static_cast<float>(QuarnUI::Styles::cornerRaidus));
    return outline;
}

void CardLook::setBackdrop(std::optional<juce::Colour> colour)
{
    backdrop = colour;
    // Only a fully opaque colour makes the component opaque; a translucent or missing backdrop
    // leaves it blended.
    setOpaque(backdrop.has_value() && backdrop->isOpaque());
    repaint();
}

void CardLook::paint(juce::Graphics& g)
{
    if (backdrop.has_value())
        g.fillAll(*backdrop);
    // At least 1, so the shadow picture never has fewer pixels than points.
    const auto scale = juce::jmax(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // The picture is rebuilt when it is missing (resized() clears it) or when the display scale
    // changes.
    if (!shadowPicture.isValid() || scale != shadowScale)
    {
        // Only the shadows: the card itself is painted over them below.
        shadowScale = scale;
        shadowPicture = juce::Image(juce::Image::ARGB, juce::roundToInt(getWidth() * scale),
                                    juce::roundToInt(getHeight() * scale), true, juce::SoftwareImageType());
        juce::Graphics sg(shadowPicture);
        sg.addTransform(juce::AffineTransform::scale(scale));
        const auto outline = cardOutline();
        QuarnUI::bump().paint(sg, cardBounds(),
                              [&](juce::Graphics& cg)
                              {
                                  cg.setColour(QuarnUI::Color::background());
                                  cg.fillPath(outline);
                              });
    }
    // Drawing at 1/scale maps the picture's physical pixels one to one onto the screen.
    g.drawImageTransformed(shadowPicture, juce::AffineTransform::scale(1.0f / shadowScale));

    const auto outline = cardOutline();
    g.setColour(QuarnUI::Color::background());
    g.fillPath(outline);
    if (clippedContent != nullptr)
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(outline);
        g.setOrigin(cardBounds().getPosition());
        // The bounds are set again on each paint, so the content always matches the current card.
        clippedContent->setBounds(cardBounds().withZeroOrigin());
        // Through its own kept picture, if it keeps one: the content is no
        // child here, so the framework would not use the picture.
        if (auto* kept = clippedContent->getCachedComponentImage())
            kept->paint(g);
        else
            clippedContent->paintEntireComponent(g, false);
    }
}

void CardLook::resized()
{
    shadowPicture = {};
    if (clippedContent != nullptr)
        clippedContent->setBounds(cardBounds().withZeroOrigin());
}

} // namespace UI_Shared
