/*
 * Numbers the three editions with fixed integer values and declares one string constant per
 * edition.
 */
#pragma once

#include <juce_core/juce_core.h>

namespace kelvane
{

enum class Edition : int
{
    lite = 0,
    standard = 1,
    multiband = 2
};

namespace EditionString
{
extern const juce::String lite;
extern const juce::String standard;
extern const juce::String multiband;
} // namespace EditionString

} // namespace kelvane
