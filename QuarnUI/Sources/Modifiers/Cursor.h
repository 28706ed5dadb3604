#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QuarnUI
{

// Shows the cursor while the pointer is over the view or any of its children
// that has no cursor of its own (our look-and-feel finds it up the tree), and
// the previous one again once the pointer leaves.
inline juce::Component& cursor(juce::Component& view, const juce::MouseCursor& mouseCursor)
{
    view.setMouseCursor(mouseCursor);
    return view;
}

} // namespace QuarnUI
