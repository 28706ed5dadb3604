/*
 * Draws a translucent black veil holding a message line above a Fix button. The pair is stacked
 * and centred by layout(). resized() passes in the children's current sizes, so each child keeps
 * the size it already has and only its position changes.
 */
#include "QuarnUI/Sources/Components/Warning.h"

namespace QuarnUI
{

Warning::Warning(std::function<void()> onFix)
    : text({message, TextLine::bodySize, QuarnLookAndFeel::Weight::regular, std::nullopt}),
      fixButton({fixLabel, PlatformButton::Look::bordered, std::nullopt, std::move(onFix)})
{
    addAndMakeVisible(text);
    addAndMakeVisible(fixButton);
}

Warning::~Warning() = default;

Warning::Layout Warning::layout(juce::Rectangle<float> area, juce::Point<float> textSize,
                                juce::Point<float> buttonSize)
{
    // With area 200×100, text 120×20 and button 40×24: height is 52 and top is 24. The text goes
    // at (40, 24) and the button at (80, 52).
    const float height = textSize.y + spacing + buttonSize.y;
    const float top = area.getCentreY() - height * 0.5f;
    return {
        {area.getCentreX() - textSize.x * 0.5f, top, textSize.x, textSize.y},
        {area.getCentreX() - buttonSize.x * 0.5f, top + textSize.y + spacing, buttonSize.x, buttonSize.y}};
}

void Warning::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(0.75f));
}

void Warning::resized()
{
    const auto frames = layout(getLocalBounds().toFloat(), {(float)text.getWidth(), (float)text.getHeight()},
                               {(float)fixButton.getWidth(), (float)fixButton.getHeight()});
    text.setBounds(frames.text.toNearestInt());
    fixButton.setBounds(frames.button.toNearestInt());
}

} // namespace QuarnUI
