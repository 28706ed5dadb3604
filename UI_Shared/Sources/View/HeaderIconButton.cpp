#include "UI_Shared/Sources/View/HeaderIconButton.h"

#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/QuarnTheme.h"

namespace UI_Shared
{

HeaderIconButton::HeaderIconButton(const juce::String& symbolName, const juce::String& helpText,
                                   juce::Path symbol, std::optional<juce::Colour> iconTint)
    : QuarnUI::PrimaryButtonOnly<juce::Button>(symbolName), tint(iconTint)
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    // Like every button of ours it never takes the keyboard: a click opens a
    // card or the browser and leaves the keyboard where it was.
    show(symbolName, helpText, std::move(symbol));
}

void HeaderIconButton::show(const juce::String& symbolName, const juce::String& helpText, juce::Path symbol)
{
    setName(symbolName);
    setButtonText(symbolName);
    setTooltip(helpText);
    symbolPath = std::move(symbol);
    repaint();
}

juce::Colour HeaderIconButton::iconColour() const
{
    return tint.value_or(QuarnUI::quarnTheme(*this).foreground);
}

void HeaderIconButton::paintButton(juce::Graphics& g, bool, bool isButtonDown)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour(iconColour().withMultipliedAlpha(isButtonDown ? 0.6f : 1.0f));
    g.fillPath(symbolPath, juce::AffineTransform::translation(area.getCentreX() - iconSize / 2,
                                                              area.getCentreY() - iconSize / 2));
}

} // namespace UI_Shared
