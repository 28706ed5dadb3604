/*
 * Clears a list's background colour and marks the list, its viewport and the viewed content
 * non-opaque, so what lies behind them gets painted.
 */
#include "QuarnUI/Sources/Modifiers/HideScrollContentBackground.h"

namespace QuarnUI
{

juce::ListBox& hideScrollContentBackground(juce::ListBox& list)
{
    list.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setOpaque(false);
    if (auto* viewport = list.getViewport())
        hideScrollContentBackground(*viewport);
    return list;
}

juce::Viewport& hideScrollContentBackground(juce::Viewport& viewport)
{
    viewport.setOpaque(false);
    // With no content yet, only the viewport changes.
    if (auto* content = viewport.getViewedComponent())
        content->setOpaque(false);
    return viewport;
}

} // namespace QuarnUI
