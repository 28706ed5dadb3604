/*
 * Makes a viewport's scroll bars thin indicators at a fixed thickness, only on the requested axes,
 * with a thumb in the theme's foreground at 40% alpha on a clear track.
 */
#include "QuarnUI/Sources/Utils/ScrollIndicators.h"

#include "QuarnUI/Sources/Theme/QuarnTheme.h"

namespace QuarnUI
{

namespace
{
constexpr int indicatorThickness = 8;
}

void showScrollIndicators(juce::Viewport& scrollView, bool vertical, bool horizontal)
{
    scrollView.setScrollBarsShown(vertical, horizontal);
    scrollView.setScrollBarThickness(indicatorThickness);
    const juce::Colour thumb = QuarnTheme::defaultValue().foreground;
    // Both bars are coloured, even a hidden one, so turning it on later keeps the same look.
    for (auto* bar : {&scrollView.getVerticalScrollBar(), &scrollView.getHorizontalScrollBar()})
    {
        bar->setColour(juce::ScrollBar::thumbColourId, thumb.withAlpha(0.4f));
        bar->setColour(juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
    }
}

} // namespace QuarnUI
