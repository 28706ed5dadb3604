#include "QuarnUI/Sources/Utils/TypedValue.h"

namespace QuarnUI
{

namespace
{
bool isDigit(juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

// "inf" or "infinity" as a word of its own: "info" is a typo.
bool startsWithInfinity(juce::String text)
{
    for (const auto* word : {"infinity", "inf"})
        if (text.startsWithIgnoreCase(word))
            return !juce::CharacterFunctions::isLetter(text[juce::String(word).length()]);
    return false;
}
} // namespace

bool startsWithNumber(const juce::String& text)
{
    auto t = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *t == '-';
    if (*t == '-' || *t == '+')
        ++t;
    if (isDigit(*t))
        return true;
    if (*t == '.')
        return isDigit(t[1]);
    // Only "-inf", the lowest value as a gain shows it: "inf" or "+inf" would
    // be read as the highest, a jump to full level from what may be a slip of
    // the minus key.
    return negative && startsWithInfinity(juce::String(t));
}

void setFromTypedText(QuarnBasics::AudioProcessorParameter& parameter, const juce::String& text)
{
    if (startsWithNumber(text))
        parameter.setValueNotifyingHost(parameter.getValueForText(text));
}

} // namespace QuarnUI
