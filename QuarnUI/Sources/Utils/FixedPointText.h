#pragma once

#include <juce_core/juce_core.h>

namespace QuarnUI
{

// Numbers as the plot labels and the peak readout show them: fixed decimals, a point as
// the decimal separator whatever the locale, no grouping, halves rounded to the
// even neighbour (as "%.Nf" does).
juce::String formatFixed(double value, int decimals);

} // namespace QuarnUI
