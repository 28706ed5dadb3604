#pragma once

#include "QuarnUI/Sources/Components/SingleLineTextField.h"
#include "QuarnUI/Sources/Components/TextEditSession.h"
#include "QuarnUI/Sources/Components/TypingFieldWatch.h"
#include "QuarnUI/Sources/MouseEvents/MouseEventBridge.h"

#include <functional>

namespace QuarnUI
{

// A text the user can click to change: the click opens a one-line field holding the
// text, Return hands the typed text to the owner and shows the text again, Escape
// shows it again and hands over nothing. The owner
// decides what the text means and supplies the next value; a new value while the
// field is open closes it, dropping the typing. A closing field leaves the
// keyboard here, where no key does anything.
class TextEditable : public juce::Component
{
public:
    struct Props
    {
        juce::String value;
        // Above and below the shown text, not at the sides.
        double padding = 0.0;
        // Kept for callers; the field looks the same either way.
        bool numberPad = false;
        std::function<void(const juce::String&)> onCommitValue;
    };

    explicit TextEditable(Props props);
    ~TextEditable() override;

    void setProps(Props newProps);
    const Props& getProps() const noexcept { return props; }

    bool isTextEditMode() const noexcept { return editSession.isOpen(); }
    // The edit buffer: the field's text while typing, the value text otherwise.
    juce::String tmpValue() const { return editSession.buffer(); }

    // The size of the shown text with its padding.
    juce::Rectangle<int> preferredDisplayBounds() const;

    juce::Label& getText() noexcept { return text; }
    SingleLineTextField& getTextField() noexcept { return textField; }

    void resized() override;

private:
    void attachMouseBridge();
    void setTextEditMode(bool shouldEdit);
    void commit();

    Props props;
    juce::Label text;
    SingleLineTextField textField;
    TextEditSession editSession;
    std::unique_ptr<MouseEventBridge> textBridge;
    // Last: it stops watching before anything it calls goes.
    TypingFieldWatch fieldWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TextEditable)
};

} // namespace QuarnUI
