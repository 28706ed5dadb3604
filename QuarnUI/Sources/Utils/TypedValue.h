#pragma once

#include "QuarnBasics/Sources/AudioProcessorParameter.h"

#include <juce_core/juce_core.h>

namespace QuarnUI
{

// Whether typed text starts with a number, after blanks and one sign: a digit,
// a point before a digit, or "-inf" as a word (a gain's lowest value shows so;
// an unsigned or positive infinity is no number here). What follows the number
// (a unit, a suffix) is the parameter's to read.
bool startsWithNumber(const juce::String& text);

// Sets the parameter to the value the typed text stands for. Text with no
// number at its start is a typo, not a value: the framework would read it as
// 0, which on a gain is a jump to full level, so the parameter is left as it
// was and nothing is asked of it.
void setFromTypedText(QuarnBasics::AudioProcessorParameter& parameter, const juce::String& text);

} // namespace QuarnUI
