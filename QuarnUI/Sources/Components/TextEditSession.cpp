/*
 * Keeps the open flag and the typing buffer for a shown value, putting the buffer into the
 * attached field on open and reading it back on take; each field call is skipped while no field is
 * attached.
 */
#include "QuarnUI/Sources/Components/TextEditSession.h"

namespace QuarnUI
{

TextEditSession::TextEditSession(SingleLineTextField& textField, juce::String shownValue)
    : field(&textField), typing(std::move(shownValue))
{
}

TextEditSession::TextEditSession(juce::String shownValue) : typing(std::move(shownValue)) {}

void TextEditSession::follow(const juce::String& shownValue)
{
    if (!open)
        typing = shownValue;
}

bool TextEditSession::setOpen(bool shouldOpen, const juce::String& shownValue)
{
    if (shouldOpen == open)
        return false;
    open = shouldOpen;
    if (open && field != nullptr)
    {
        field->setPlaceholder(shownValue);
        field->open(typing);
    }
    else if (!open)
    {
        if (field != nullptr)
            field->setVisible(false);
        // Closing resets the buffer to the shown value, so the next opening starts from it, not
        // from the dropped typing.
        typing = shownValue;
    }
    return true;
}

std::optional<juce::String> TextEditSession::take()
{
    if (!open)
        return std::nullopt;
    if (field != nullptr)
        typing = field->getText();
    return typing;
}

} // namespace QuarnUI
