#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace UI_Shared
{

// A header icon: its symbol in light grey (dimmed while pressed), centred in
// the button, with the pointing-hand cursor and a help text.
class HeaderIconButton : public juce::Button
{
public:
    static constexpr float iconSize = 20.0f;

    // `symbol` is an outline inside an iconSize square at the origin.
    HeaderIconButton(const juce::String& symbolName, const juce::String& helpText, juce::Path symbol);

    // Another symbol and help text in place.
    void show(const juce::String& symbolName, const juce::String& helpText, juce::Path symbol);

    void paintButton(juce::Graphics& g, bool isHighlighted, bool isButtonDown) override;

private:
    juce::Path symbolPath;
};

} // namespace UI_Shared
