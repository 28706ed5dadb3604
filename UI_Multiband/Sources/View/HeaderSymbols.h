#pragma once

#include <juce_graphics/juce_graphics.h>

namespace UI_Multiband
{

// The icons of the Multiband header by their symbol names: "slider.horizontal.3"
// (three sliders, the parameter-list page) and "arrow.uturn.backward" (back to
// the main page) are drawn here, the shared ones come from the shared header.
// An outline to fill inside a square of side `size` at the origin; an unknown
// name gives an empty path.
juce::Path headerSymbol(const juce::String& name, float size);

} // namespace UI_Multiband
