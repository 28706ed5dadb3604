#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QuarnUI
{

// Lets what lies behind a scrolling list show through: the list and its
// viewport paint no background of their own.
juce::ListBox& hideScrollContentBackground(juce::ListBox& list);
juce::Viewport& hideScrollContentBackground(juce::Viewport& viewport);

} // namespace QuarnUI
