#pragma once

#include <juce_graphics/juce_graphics.h>

namespace UI_Shared
{

// Line-art icons of our own, by the symbol names the header uses: "info.circle",
// "questionmark.circle" and "gear". Each is an outline to fill (non-zero rule)
// inside a square of side `size` at the origin; an unknown name gives an empty path.
juce::Path systemSymbol(const juce::String& name, float size);

} // namespace UI_Shared
