#pragma once

#include "QuarnUI/Sources/MouseEvents/PrimaryButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace UI_Shared
{

// A header icon: its symbol in its tint, or without one in the plain button's
// default foreground (the theme's foreground colour), dimmed while pressed and
// centred in the button, with the pointing-hand cursor and a help text.
class HeaderIconButton : public QuarnUI::PrimaryButtonOnly<juce::Button>
{
public:
    static constexpr float iconSize = 20.0f;

    // `symbol` is an outline inside an iconSize square at the origin.
    HeaderIconButton(const juce::String& symbolName, const juce::String& helpText, juce::Path symbol,
                     std::optional<juce::Colour> tint = std::nullopt);

    // Another symbol and help text in place; the tint stays.
    void show(const juce::String& symbolName, const juce::String& helpText, juce::Path symbol);

    // The colour the symbol is drawn in when not pressed.
    juce::Colour iconColour() const;

    void paintButton(juce::Graphics& g, bool isHighlighted, bool isButtonDown) override;

private:
    juce::Path symbolPath;
    std::optional<juce::Colour> tint;
};

} // namespace UI_Shared
