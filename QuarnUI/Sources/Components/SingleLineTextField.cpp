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
    // Whoever opens the field chooses what is selected (open() selects all), so
    // taking focus leaves the selection alone and the first click places the caret.
    setSelectAllWhenFocused(false);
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

void SingleLineTextField::mouseDown(const juce::MouseEvent& e)
{
    // The framework opens its menu on this press and leaves the caret and the
    // selection where they are.
    if (e.mods.isPopupMenu() && isPopupMenuEnabled() && !isPrimaryButtonPress(e))
        juce::TextEditor::mouseDown(e);
    else
        PrimaryButtonOnly<juce::TextEditor>::mouseDown(e);
}

void SingleLineTextField::addPopupMenuItems(juce::PopupMenu& menu, const juce::MouseEvent* event)
{
    juce::TextEditor::addPopupMenuItems(menu, event);
    // The menu opens under the pointer at the right press: its release there
    // would otherwise cut or paste whatever entry it lands on.
    pickWithPrimaryButtonOnly(menu);
}

bool SingleLineTextField::keyPressed(const juce::KeyPress& key)
{
    if (key.isKeyCode(juce::KeyPress::tabKey))
    {
        returnPressed();
        return true;
    }
    return PrimaryButtonOnly<juce::TextEditor>::keyPressed(key);
}

void SingleLineTextField::returnPressed()
{
    if (onCommit)
        onCommit();
}

void SingleLineTextField::escapePressed()
{
    if (onCancel)
        onCancel();
}

} // namespace QuarnUI
