#pragma once

#include "QuarnUI/Sources/Theme/Color.h"

namespace juce
{
class Component;
}

namespace QuarnUI
{

// The four colours a view takes from its surroundings.
struct QuarnTheme
{
    Color foreground;
    Color background;
    Color primary;
    Color secondary;

    bool operator==(const QuarnTheme&) const = default;

    // White on the palette's background, violet primary, mint secondary.
    static const QuarnTheme& defaultValue();
};

// The theme in effect for a component: the one its look-and-feel carries down
// the tree, or the default where no look-and-feel of ours is installed.
const QuarnTheme& quarnTheme(const juce::Component& component);

} // namespace QuarnUI
