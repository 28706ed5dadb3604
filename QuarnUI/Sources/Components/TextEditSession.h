#pragma once

#include "QuarnUI/Sources/Components/SingleLineTextField.h"

#include <optional>

namespace QuarnUI
{

// The edit state of a shown value that opens into a one-line field: whether the
// field is open, and the typing buffer. While closed the buffer follows the shown
// value; opening puts the buffer in the field, closing drops the typing.
//
// The field may come and go with the session: an owner that makes it only while
// typing attaches it before opening and detaches it after closing.
class TextEditSession
{
public:
    TextEditSession(SingleLineTextField& field, juce::String shownValue);
    // A session whose field is attached later.
    explicit TextEditSession(juce::String shownValue);

    void attach(SingleLineTextField* newField) noexcept { field = newField; }

    bool isOpen() const noexcept { return open; }
    // The field's text while open, the shown value otherwise.
    juce::String buffer() const { return open && field != nullptr ? field->getText() : typing; }

    // A new shown value; it becomes the buffer only while the field is closed.
    void follow(const juce::String& shownValue);

    // Opens the field (the shown value as its placeholder) or closes it. False when
    // it already was so, and nothing changes.
    bool setOpen(bool shouldOpen, const juce::String& shownValue);

    // The typed text to hand to the owner; nothing while the field is closed.
    std::optional<juce::String> take();

private:
    SingleLineTextField* field = nullptr;
    bool open = false;
    juce::String typing;
};

} // namespace QuarnUI
