#include "QuarnUI/Sources/Components/SingleLineTextField.h"

namespace QuarnUI
{

namespace
{
// Black text needs a light field on our dark panels.
const juce::Colour fieldBackground(0xffeeeeee);
const juce::Colour fieldText(0xff000000);
const juce::Colour placeholderText(0xff808080);
constexpr int sideIndent = 4;
} // namespace

SingleLineTextField::SingleLineTextField()
{
    setMultiLine(false);
    setReturnKeyStartsNewLine(false);
    setScrollbarsShown(false);
    setPopupMenuEnabled(false);
    setJustification(juce::Justification::centredRight);
    setIndents(sideIndent, 0);
    setBorder({});
    setColour(juce::TextEditor::backgroundColourId, fieldBackground);
    setColour(juce::TextEditor::textColourId, fieldText);
    setColour(juce::TextEditor::highlightedTextColourId, fieldText);
    setColour(juce::TextEditor::highlightColourId, juce::Colour(0xff9ec9ff));
    setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    setColour(juce::CaretComponent::caretColourId, fieldText);
}

void SingleLineTextField::setPlaceholder(const juce::String& text)
{
    if (text != placeholder)
    {
        placeholder = text;
        setTextToShowWhenEmpty(text, placeholderText);
    }
}

void SingleLineTextField::open(const juce::String& text)
{
    setText(text, juce::dontSendNotification);
    setVisible(true);
    selectAll();
    if (isShowing())
        grabKeyboardFocus();
}

double SingleLineTextField::preferredWidth(const juce::String& text, double minimumWidth) const
{
    const auto& f = getFont();
    const double widest = juce::jmax(f.getStringWidthFloat(text), f.getStringWidthFloat(placeholder));
    return juce::jmax(minimumWidth, std::ceil(widest) + 2.0 * sideIndent + 2.0);
}

void SingleLineTextField::returnPressed()
{
    if (onCommit)
        onCommit();
}

} // namespace QuarnUI
