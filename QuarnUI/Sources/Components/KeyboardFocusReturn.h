#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QuarnUI
{

// Where the keyboard goes back to when something that took it closes: a card
// over a window, a note at a control. Only a component of that something's own
// top-level window is remembered, and it gets the keyboard back only while that
// window still has the keyboard: another window (another instance's, the
// host's) never loses it to a card or note closing here.
class KeyboardFocusReturn
{
public:
    // Remembers the component that has the keyboard now if it lies in the
    // top-level window of `inWindow`, and nothing otherwise.
    void remember(juce::Component& inWindow);
    juce::Component* remembered() const noexcept { return before.getComponent(); }

    // Gives the keyboard back to the remembered component if it still shows and
    // its window has the keyboard, and forgets it.
    void giveBack();

    // Whether the keyboard is with a component of another top-level window.
    static bool isInAnotherWindow(juce::Component& inWindow);

private:
    juce::Component::SafePointer<juce::Component> before;
};

} // namespace QuarnUI
