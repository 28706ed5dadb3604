#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QuarnUI
{

// A scroll view's indicators: thin bars along the scrolling axes, shown while
// there is something to scroll, in the theme's foreground colour.
void showScrollIndicators(juce::Viewport& scrollView, bool vertical, bool horizontal);

} // namespace QuarnUI
