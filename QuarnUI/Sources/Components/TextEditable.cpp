/*
 * Shows the value in a label and swaps in a one-line field on click. A TextEditSession holds the
 * open state and the typing; a TypingFieldWatch gets a callback that closes the field and a test
 * of whether a pressed component lies inside this one. Every open or close goes through
 * setTextEditMode, which lets the session decide whether anything changed before it toggles the
 * label and tells the watch. Return leads to commit, which takes the typing, hands it to the owner
 * and closes.
 */
#include "QuarnUI/Sources/Components/TextEditable.h"

#include "QuarnUI/Sources/Modifiers/Cursor.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

namespace QuarnUI
{

// Members are built in declaration order, so props and textField exist before editSession takes
// them.
TextEditable::TextEditable(Props initialProps)
    : props(std::move(initialProps)), editSession(textField, props.value),
      fieldWatch(
          *this, [this] { setTextEditMode(false); },
          [this](const juce::Component& pressed) { return isParentOf(&pressed); })
{
    setWantsKeyboardFocus(true);
    text.setFont(QuarnLookAndFeel::bodyFont());
    text.setBorderSize({});
    text.setJustificationType(juce::Justification::centred);
    QuarnUI::cursor(text, juce::MouseCursor::PointingHandCursor);
    text.setText(props.value, juce::dontSendNotification);
    textField.setFont(QuarnLookAndFeel::bodyFont());
    textField.setPlaceholder(props.value);
    textField.onCommit = [this] { commit(); };
    // Escape drops the typing: the field closes and the value stays.
    textField.onCancel = [this] { setTextEditMode(false); };

    addAndMakeVisible(text);
    addChildComponent(textField);
    attachMouseBridge();
    setSize(preferredDisplayBounds().getWidth(), preferredDisplayBounds().getHeight());
}

TextEditable::~TextEditable() = default;

void TextEditable::setProps(Props newProps)
{
    // Compared before the move, since props.value is replaced next.
    const bool valueChanged = newProps.value != props.value;
    props = std::move(newProps);
    // A new value while typing closes the field; the typing is dropped.
    if (editSession.isOpen() && valueChanged)
        setTextEditMode(false);
    // Runs after any close, so the buffer takes the new value whether the field was open or not.
    editSession.follow(props.value);
    text.setText(props.value, juce::dontSendNotification);
    textField.setPlaceholder(props.value);
    resized();
}

juce::Rectangle<int> TextEditable::preferredDisplayBounds() const
{
    const auto font = text.getFont();
    const double w = std::ceil(font.getStringWidthFloat(props.value));
    // Negative padding counts as zero; e.g. a font 15 high with padding 4 gives ceil(15 + 8) = 23.
    const double h = std::ceil(font.getHeight() + 2.0 * juce::jmax(0.0, props.padding));
    return {juce::roundToInt(w), juce::roundToInt(h)};
}

void TextEditable::attachMouseBridge()
{
    MouseEventBridgingView callbacks;
    callbacks.onClick = [this](const MouseEvent&)
    {
        // A click toggles: it opens a closed field and closes an open one, dropping the typing; a
        // disabled component ignores it.
        if (isEnabled())
            setTextEditMode(!editSession.isOpen());
    };
    textBridge = addMouseEventBridge(text, std::move(callbacks));
}

void TextEditable::setTextEditMode(bool shouldEdit)
{
    // Returns early when already in that mode, so the watch never hears opened or closed twice in
    // a row.
    if (!editSession.setOpen(shouldEdit, props.value))
        return;
    text.setVisible(!editSession.isOpen());
    if (shouldEdit)
        fieldWatch.opened();
    else
        fieldWatch.closed();
}

void TextEditable::commit()
{
    const auto committed = editSession.take();
    if (!committed)
        return;
    // An empty onCommitValue just closes the field and drops the typed text.
    if (props.onCommitValue)
        props.onCommitValue(*committed);
    // The owner may have supplied a new value, which already closed the field.
    setTextEditMode(false);
}

void TextEditable::resized()
{
    const auto padding = juce::roundToInt(juce::jmax(0.0, props.padding));
    text.setBounds(getLocalBounds().reduced(0, padding));
    textField.setBounds(getLocalBounds());
}

} // namespace QuarnUI
