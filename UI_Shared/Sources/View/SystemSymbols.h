#pragma once

#include <juce_graphics/juce_graphics.h>

namespace UI_Shared
{

// Line-art icons of our own, by the symbol names the header uses: "info.circle",
// "questionmark.circle" and "gear". Each is an outline to fill (non-zero rule)
// inside a square of side `size` at the origin; an unknown name gives an empty path.
juce::Path systemSymbol(const juce::String& name, float size);

// A centre line stroked at the icons' common weight (1/12 of `size`), round caps
// and joins, as an outline to fill; for symbols drawn elsewhere in the same style.
juce::Path strokedSymbolLine(const juce::Path& centreLine, float size);

} // namespace UI_Shared
